#pragma once

#include "config/window_options.h"
#include "core/call.h"
#include "shell/glib_handles.h"

#include <cstdint>
#include <gtk/gtk.h>
#include <map>
#include <memory>
#include <string>
#include <webkit2/webkit2.h>

namespace kestrow {

class Shell;

// One window of the application with the web view that fills it. The window's label names both; calls from
// its page are made in its name.
class AppWindow {
public:
    // Creates the window with its view; it shows when its options say so. A view given as `related` lends the
    // new one its web process, so a second window costs no process of its own; such a window loads its page
    // only when `load_page` is called, any other at once.
    AppWindow(Shell& shell, WindowOptions const& options, std::uint64_t id, WebKitWebView* related);
    ~AppWindow();
    AppWindow(AppWindow const&) = delete;
    AppWindow& operator=(AppWindow const&) = delete;

    [[nodiscard]] std::string const& label() const { return m_label; }
    // Never reused, so a late reply can tell that its window is gone even when another took the label.
    [[nodiscard]] std::uint64_t id() const { return m_id; }
    [[nodiscard]] GtkWindow* window() const { return m_window; }
    [[nodiscard]] WebKitWebView* view() const { return m_view; }
    // Whether the user may resize the window (GTK's own flag is always on: see build).
    [[nodiscard]] bool resizable() const { return m_resizable; }
    void load_page();
    // The page on show, named across the application: a reload, or another page, is a new one. The
    // window's id is part of it, so a call of a page that went away still finds its window.
    [[nodiscard]] CallerPage page() const { return {m_id << 32 | m_pages_shown}; }
    [[nodiscard]] static std::uint64_t window_id_of(CallerPage page) { return page.id >> 32; }
    // Whether the page on show is one of the application's own.
    [[nodiscard]] bool shows_app_page() const;
    // Replaces the page on show by an empty one, so that it leaves as on a reload: its last words (the
    // pagehide and unload handlers' calls) are sent before the empty page commits.
    void leave_page();

    // A listener of the page for `event`; its id is what the page gives back to stop listening.
    std::uint64_t add_listener(std::string event);
    void remove_listener(std::uint64_t id);
    // Hands an event to the page when it listens for it. Main thread only.
    void deliver_event(std::string const& event, std::string const& payload_json);

    // Sizes are logical pixels.
    void set_size(int width, int height);
    void set_size_constraints(int min_width, int min_height, int max_width, int max_height);
    void set_focusable(bool focusable);

    // Floats the window above all others on every workspace, out of the task bar and pager, never focused,
    // taking presses over its whole area.
    void make_overlay();
    // The seat's pointer is over the window, which is shown: kept from the window's crossing events, so
    // asking costs no round trip to the display server however often the page asks.
    [[nodiscard]] bool cursor_inside() const { return m_cursor_inside; }

private:
    void build(WindowOptions const& options, WebKitWebView* related);
    void install_bridge();

    static gboolean on_script_message(WebKitUserContentManager*, JSCValue* message,
        WebKitScriptMessageReply* reply, gpointer self) noexcept;
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
        WebKitPolicyDecisionType type, gpointer self) noexcept;
    static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) noexcept;
    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self) noexcept;
    static void on_view_close(WebKitWebView*, gpointer self) noexcept;
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) noexcept;
    // Clears a transparent window's whole surface before its view paints.
    static gboolean on_draw_clear(GtkWidget*, cairo_t* cairo, gpointer) noexcept;
    static gboolean on_crossing(GtkWidget*, GdkEventCrossing* event, gpointer self) noexcept;
    static void on_unmap(GtkWidget*, gpointer self) noexcept;

    Shell& m_shell;
    std::string m_label;
    std::string m_page;
    std::uint64_t m_id;
    std::uint32_t m_pages_shown = 0;
    bool m_resizable;
    GtkWindow* m_window = nullptr;
    WebKitWebView* m_view = nullptr;
    GObjectRef<WebKitUserContentManager> m_content;
    std::map<std::uint64_t, std::string> m_listeners;
    std::uint64_t m_next_listener = 1;
    bool m_cursor_inside = false;
};

} // namespace kestrow
