// The lower bound of the window benchmarks: a GTK window of the main window's size with one web view, in a
// sandboxed web context like the app's and with WebKit's default settings, showing an empty page. It prints
// "loaded" once the page has finished loading and runs until it is ended by a signal.
#include <cstdio>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace {

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer)
{
    if (event != WEBKIT_LOAD_FINISHED)
        return;
    std::puts("loaded");
    std::fflush(stdout);
}

gboolean quit(gpointer)
{
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

} // namespace

int main(int argc, char** argv)
{
    g_setenv("GDK_BACKEND", "x11", FALSE);
    gtk_init(&argc, &argv);
    g_unix_signal_add(SIGTERM, quit, nullptr);
    g_unix_signal_add(SIGINT, quit, nullptr);

    auto* context = webkit_web_context_new();
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
    g_object_unref(context);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);

    auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_default_size(window, 1200, 800);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    webkit_web_view_load_html(view, "<!doctype html><html><body></body></html>", "about:blank");
    gtk_widget_show_all(GTK_WIDGET(window));
    gtk_main();
    gtk_widget_destroy(GTK_WIDGET(window));
    return 0;
}
