#include "shell/app_window.h"

#include "shell/app_origin.h"
#include "shell/glib_handles.h"
#include "shell/page_scripts.h"
#include "shell/shell.h"

#include <filesystem>
#include <fmt/format.h>

namespace kestrow {

namespace {

    // The policy of a navigation: the application's own pages, and the local documents a page may make
    // (about:blank, data: and blob: frames), which inherit the page's policy and get no bridge.
    bool may_navigate_to(std::string_view uri)
    {
        return is_app_url(uri) || uri.starts_with("about:") || uri.starts_with("data:")
            || uri.starts_with("blob:");
    }

    // The links the page may have the desktop open in a program of its own (a terminal's web and mail links):
    // never the application's window.
    bool opens_outside(std::string_view uri)
    {
        auto colon = uri.find(':');
        if (colon == std::string_view::npos)
            return false;
        std::string scheme(uri.substr(0, colon));
        for (char const* name : {"http", "https", "mailto"}) {
            if (g_ascii_strcasecmp(scheme.c_str(), name) == 0)
                return true;
        }
        return false;
    }

    void on_link_launched(GObject*, GAsyncResult* result, gpointer) noexcept
    {
        GError* raw = nullptr;
        if (!g_app_info_launch_default_for_uri_finish(result, &raw)) {
            GErrorPtr error(raw);
            g_warning("no program opened the link: %s", error->message);
        }
    }

    // A new window the page asked for, with the user's click, for a web or mail link goes to the desktop's
    // default program for that kind of link; the application itself opens no window for it, nor any other.
    void open_outside(WebKitNavigationAction* action)
    {
        if (!action || !webkit_navigation_action_is_user_gesture(action))
            return;
        char const* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        if (uri && opens_outside(uri))
            g_app_info_launch_default_for_uri_async(uri, nullptr, nullptr, on_link_launched, nullptr);
    }

    // Without a GPU render node the web view composites with software GL, which draws the whole view again
    // for every change, a blinking cursor included: most of a processor while nothing happens. Painting
    // without compositing redraws only what changed.
    bool has_gpu_render_node()
    {
        std::error_code error;
        for (std::filesystem::directory_iterator entry("/dev/dri", error), end; !error && entry != end;
             entry.increment(error))
            if (entry->path().filename().string().starts_with("renderD"))
                return true;
        return false;
    }

    void add_script(
        WebKitUserContentManager* content, std::span<unsigned char const> source, char const* world)
    {
        char const* allow[] = {"kestrow://app/*", nullptr};
        auto* script = world
            ? webkit_user_script_new_for_world(script_text(source), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, allow, nullptr)
            : webkit_user_script_new(script_text(source), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
        webkit_user_content_manager_add_script(content, script);
        webkit_user_script_unref(script);
    }

} // namespace

AppWindow::AppWindow(Shell& shell, WindowOptions const& options, std::uint64_t id, WebKitWebView* related)
    : m_shell(shell)
    , m_label(options.label)
    , m_page(options.page)
    , m_id(id)
    , m_resizable(options.resizable)
{
    build(options, related);
}

AppWindow::~AppWindow()
{
    g_signal_handlers_disconnect_by_data(m_content.get(), this);
    g_signal_handlers_disconnect_by_data(m_view, this);
    g_signal_handlers_disconnect_by_data(m_window, this);
    gtk_widget_destroy(GTK_WIDGET(m_window));
}

void AppWindow::build(WindowOptions const& options, WebKitWebView* related)
{
    m_content = GObjectRef<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
    install_bridge();

    // The view belongs to the window it is packed into. Its own content manager keeps the bridge telling the
    // windows apart when it shares the related view's web process. A related view brings its context along:
    // WebKit takes only one of the two properties and complains when both are given.
    auto* content = m_content.get();
    auto automated = static_cast<gboolean>(m_shell.automated());
    m_view = WEBKIT_WEB_VIEW(related
            ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "user-content-manager", content,
                  "is-controlled-by-automation", automated, nullptr)
            : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", m_shell.web_context(), "user-content-manager",
                  content, "is-controlled-by-automation", automated, nullptr));
    auto* settings = webkit_web_view_get_settings(m_view);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    // A page left for another is unloaded, never kept frozen for Back: the backend ends what it opened.
    webkit_settings_set_enable_page_cache(settings, FALSE);
    // A transparent view is composited even so: painted without compositing, WebKit lays each update over the
    // pixels it kept from before, so where a new frame is clear the earlier one stays drawn. Its window is
    // small enough for software GL to cost only a few percent of a core while it animates.
    if (options.transparent)
        webkit_settings_set_hardware_acceleration_policy(
            settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
    else if (!has_gpu_render_node())
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    m_window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(m_window, std::string(options.title).c_str());
    gtk_window_set_default_size(m_window, options.size.width, options.size.height);
    // GTK keeps a window it may not resize at its content's natural size, which for a web view is the largest
    // size the view has had: such a window could grow but never shrink. A window the user may not resize is
    // held at its size by its geometry hints instead.
    gtk_window_set_resizable(m_window, TRUE);
    if (!options.resizable)
        set_size_constraints(
            options.size.width, options.size.height, options.size.width, options.size.height);
    if (options.min_size)
        set_size_constraints(options.min_size->width, options.min_size->height, -1, -1);
    if (options.position)
        gtk_window_move(m_window, options.position->x, options.position->y);
    else
        gtk_window_set_position(m_window, GTK_WIN_POS_CENTER);
    gtk_window_set_decorated(m_window, options.decorations);
    gtk_window_set_keep_above(m_window, options.always_on_top);
    gtk_window_set_skip_taskbar_hint(m_window, options.skip_taskbar);
    gtk_window_set_skip_pager_hint(m_window, options.skip_taskbar);
    if (options.visible_on_all_workspaces)
        gtk_window_stick(m_window);
    set_focusable(options.focusable);
    gtk_window_set_focus_on_map(m_window, options.focused);
    if (options.transparent) {
        if (auto* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(GTK_WIDGET(m_window))))
            gtk_widget_set_visual(GTK_WIDGET(m_window), visual);
        gtk_widget_set_app_paintable(GTK_WIDGET(m_window), TRUE);
        g_signal_connect(m_window, "draw", G_CALLBACK(on_draw_clear), this);
        GdkRGBA clear {0, 0, 0, 0};
        webkit_web_view_set_background_color(m_view, &clear);
    }
    gtk_container_add(GTK_CONTAINER(m_window), GTK_WIDGET(m_view));
    gtk_widget_show(GTK_WIDGET(m_view));

    g_signal_connect(m_view, "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect(m_view, "create", G_CALLBACK(on_create), this);
    g_signal_connect(m_view, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(m_view, "close", G_CALLBACK(on_view_close), this);
    g_signal_connect(m_window, "delete-event", G_CALLBACK(on_delete), this);
    gtk_widget_add_events(GTK_WIDGET(m_window), GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
    g_signal_connect(m_window, "enter-notify-event", G_CALLBACK(on_crossing), this);
    g_signal_connect(m_window, "leave-notify-event", G_CALLBACK(on_crossing), this);
    g_signal_connect(m_window, "unmap", G_CALLBACK(on_unmap), this);

    if (!related)
        load_page();
    if (options.visible) {
        gtk_widget_show(GTK_WIDGET(m_window));
        if (options.focused)
            gtk_window_present(m_window);
    }
}

void AppWindow::load_page()
{
    webkit_web_view_load_uri(m_view, app_url(m_page).c_str());
}

bool AppWindow::shows_app_page() const
{
    char const* uri = webkit_web_view_get_uri(m_view);
    return uri && is_app_url(uri);
}

void AppWindow::leave_page()
{
    webkit_web_view_load_uri(m_view, "about:blank");
}

void AppWindow::install_bridge()
{
    webkit_user_content_manager_register_script_message_handler_with_reply(
        m_content.get(), bridge_handler, bridge_world);
    g_signal_connect(m_content.get(),
        fmt::format("script-message-with-reply-received::{}", bridge_handler).c_str(),
        G_CALLBACK(on_script_message), this);
    add_script(m_content.get(), page_relay_js(), bridge_world);
    for (auto script : global_api_scripts())
        add_script(m_content.get(), script, nullptr);
    if (m_shell.automated())
        add_script(m_content.get(), page_automation_js(), nullptr);
}

std::uint64_t AppWindow::add_listener(std::string event)
{
    auto id = m_next_listener++;
    m_listeners.emplace(id, std::move(event));
    return id;
}

void AppWindow::remove_listener(std::uint64_t id)
{
    m_listeners.erase(id);
}

void AppWindow::deliver_event(std::string const& event, std::string const& payload_json)
{
    bool listening = false;
    for (auto const& [id, name] : m_listeners)
        listening = listening || name == event;
    if (!listening)
        return;
    // The page function receives the event and its payload as arguments: no data becomes script text.
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&arguments, "{sv}", "event", g_variant_new_string(event.c_str()));
    g_variant_builder_add(&arguments, "{sv}", "payload", g_variant_new_string(payload_json.c_str()));
    static constexpr char body[] = "window.__KESTROW_INTERNALS__.deliver(event, payload);";
    webkit_web_view_call_async_javascript_function(
        m_view, body, -1, g_variant_builder_end(&arguments), nullptr, nullptr, nullptr, nullptr, nullptr);
}

void AppWindow::set_size(int width, int height)
{
    // The hints that hold a window the user may not resize follow its new size, smaller or larger.
    if (!m_resizable)
        set_size_constraints(width, height, width, height);
    gtk_window_resize(m_window, width, height);
}

void AppWindow::set_size_constraints(int min_width, int min_height, int max_width, int max_height)
{
    GdkGeometry geometry {};
    int hints = 0;
    if (min_width > 0 || min_height > 0) {
        geometry.min_width = std::max(min_width, 1);
        geometry.min_height = std::max(min_height, 1);
        hints |= GDK_HINT_MIN_SIZE;
    }
    if (max_width > 0 || max_height > 0) {
        geometry.max_width = max_width > 0 ? max_width : G_MAXINT16;
        geometry.max_height = max_height > 0 ? max_height : G_MAXINT16;
        hints |= GDK_HINT_MAX_SIZE;
    }
    gtk_window_set_geometry_hints(m_window, nullptr, &geometry, static_cast<GdkWindowHints>(hints));
}

void AppWindow::set_focusable(bool focusable)
{
    gtk_window_set_accept_focus(m_window, focusable);
}

void AppWindow::make_overlay()
{
    auto* widget = GTK_WIDGET(m_window);
    // Window managers read the window type when the window is mapped; GTK refuses to change it afterwards.
    if (!gtk_widget_get_mapped(widget))
        gtk_window_set_type_hint(m_window, GDK_WINDOW_TYPE_HINT_UTILITY);
    gtk_window_set_keep_above(m_window, TRUE);
    gtk_window_stick(m_window);
    gtk_window_set_skip_taskbar_hint(m_window, TRUE);
    gtk_window_set_skip_pager_hint(m_window, TRUE);
    gtk_window_set_focus_on_map(m_window, FALSE);
    set_focusable(false);
    // No click-through: an input shape left by anything else would let presses fall to the window below.
    if (auto* surface = gtk_widget_get_window(widget))
        gdk_window_input_shape_combine_region(surface, nullptr, 0, 0);
}

gboolean AppWindow::on_draw_clear(GtkWidget*, cairo_t* cairo, gpointer) noexcept
{
    // Without a compositing manager the X server keeps what was drawn last: the whole surface starts each
    // frame clear, so where the page is clear nothing earlier shows, whatever the view's own drawing does.
    // The view paints after this.
    cairo_save(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cairo, 0, 0, 0, 0);
    cairo_paint(cairo);
    cairo_restore(cairo);
    return FALSE;
}

gboolean AppWindow::on_crossing(GtkWidget* widget, GdkEventCrossing* event, gpointer self) noexcept
{
    // Placed by where the pointer is, not by which event came: moving from the window onto the view inside it
    // is a leave of the window too, with the pointer still over it.
    auto* surface = gtk_widget_get_window(widget);
    static_cast<AppWindow*>(self)->m_cursor_inside = surface && event->x >= 0 && event->y >= 0
        && event->x < gdk_window_get_width(surface) && event->y < gdk_window_get_height(surface);
    return FALSE;
}

void AppWindow::on_unmap(GtkWidget*, gpointer self) noexcept
{
    static_cast<AppWindow*>(self)->m_cursor_inside = false;
}

gboolean AppWindow::on_script_message(
    WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer self) noexcept
{
    auto& window = *static_cast<AppWindow*>(self);
    try {
        window.m_shell.receive_message(window, message, reply);
    } catch (std::exception const& error) {
        g_warning("bridge call failed: %s", error.what());
    }
    return TRUE;
}

gboolean AppWindow::on_decide_policy(
    WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) noexcept
{
    switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
        auto* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        char const* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        if (uri && may_navigate_to(uri))
            webkit_policy_decision_use(decision);
        else
            webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
        open_outside(webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision)));
        webkit_policy_decision_ignore(decision);
        return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
        return FALSE;
    }
    return FALSE;
}

GtkWidget* AppWindow::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer) noexcept
{
    open_outside(action);
    return nullptr;
}

gboolean AppWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) noexcept
{
    auto& window = *static_cast<AppWindow*>(self);
    window.m_shell.close_window(window);
    // The window is destroyed by its owner, not by GTK's default handler.
    return TRUE;
}

// A WebDriver session closing its browsing context closes the window like the user would.
void AppWindow::on_view_close(WebKitWebView*, gpointer self) noexcept
{
    auto& window = *static_cast<AppWindow*>(self);
    window.m_shell.close_window(window);
}

void AppWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) noexcept
{
    auto& window = *static_cast<AppWindow*>(self);
    // A new document has no listeners yet, and the one before it has gone: everything it sent as it went
    // came before this.
    if (event == WEBKIT_LOAD_COMMITTED) {
        window.m_listeners.clear();
        auto gone = window.page();
        ++window.m_pages_shown;
        window.m_shell.page_gone(window, gone);
    }
    if (event == WEBKIT_LOAD_FINISHED)
        window.m_shell.page_loaded(window);
}

} // namespace kestrow
