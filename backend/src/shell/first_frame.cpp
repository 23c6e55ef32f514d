#include "shell/first_frame.h"

#include "shell/glib_handles.h"
#include "shell/page_scripts.h"

#include <memory>

namespace kestrow {

namespace {

    // The main page's mark of its first answering frame (the start-up benchmark reads the same one). Read from
    // the bridge's own world, which shares the page's performance timeline but none of its scripts.
    constexpr char wait_for_mark[] = R"(
        await new Promise((shown) => {
          const marked = () => performance.getEntriesByName("header-interactive").length > 0;
          const observer = new PerformanceObserver(() => marked() && done());
          const timer = setTimeout(done, 5000);
          function done() {
            observer.disconnect();
            clearTimeout(timer);
            shown();
          }
          if (marked()) done();
          else observer.observe({ type: "mark" });
        });)";

    void on_waited(GObject* view, GAsyncResult* result, gpointer data) noexcept
    {
        std::unique_ptr<std::function<void()>> then(static_cast<std::function<void()>*>(data));
        GError* failure = nullptr;
        if (auto* value = webkit_web_view_call_async_javascript_function_finish(
                WEBKIT_WEB_VIEW(view), result, &failure))
            g_object_unref(value);
        GErrorPtr error(failure);
        // A page that went away or could not run the wait counts as done: what waits for it must not wait
        // for good.
        if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED))
            return;
        (*then)();
    }

} // namespace

void after_first_answering_frame(WebKitWebView* view, GCancellable* cancellable, std::function<void()> then)
{
    webkit_web_view_call_async_javascript_function(view, wait_for_mark, -1, nullptr, bridge_world, nullptr,
        cancellable, on_waited, new std::function<void()>(std::move(then)));
}

} // namespace kestrow
