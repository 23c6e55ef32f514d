/*
 * Lets a page ask about and change the application's windows and list the monitors. Most commands
 * are bodies that take a window and return a result: on_window finds the window, runs the body and
 * answers the call, so a body never touches the reply. GTK works in logical pixels while sizes and
 * positions are reported to the page in physical ones, so the scale factor is applied on the way
 * out and, for values marked Physical, divided out on the way in.
 */
#include "shell/plugins/plugin_tables.h"
#include "shell/shell.h"

#include <cmath>
#include <fmt/format.h>

namespace kestrow {

namespace {

    using Result = std::expected<nlohmann::ordered_json, std::string>;
    using WindowBody = Result (*)(PluginCall&, AppWindow&);

    // The window a command acts on: the one named by "label", else the calling window.
    template<WindowBody Body>
    void on_window(PluginCall& call)
    {
        auto label = call.arg<std::optional<std::string>>("label");
        if (!label)
            return call.reply.reject(label.error());
        // The calling window is never null, so a null here means that a label was given and
        // **label can be read for the message.
        auto* window = *label ? call.shell.find_window(**label) : &call.caller;
        if (!window)
            return call.reply.reject(fmt::format("window not found: {}", **label));
        answer_plugin(call.reply, Body(call, *window));
    }

    double scale_of(AppWindow& window)
    {
        // GTK gives a whole number; as a double it keeps the division in logical_value from
        // dropping fractions.
        return gtk_widget_get_scale_factor(GTK_WIDGET(window.window()));
    }

    nlohmann::ordered_json physical_size(AppWindow& window, int width, int height)
    {
        // At scale 2, a window of 800 x 600 logical pixels is reported as 1600 x 1200.
        auto scale = scale_of(window);
        return {{"width", std::lround(width * scale)}, {"height", std::lround(height * scale)}};
    }

    nlohmann::ordered_json physical_position(AppWindow& window, int x, int y)
    {
        auto scale = scale_of(window);
        return {{"x", std::lround(x * scale)}, {"y", std::lround(y * scale)}};
    }

    struct LogicalPair {
        int first;
        int second;
    };

    // The "value" argument: {type: "Logical" | "Physical", KEY1, KEY2}, turned into logical pixels.
    std::expected<LogicalPair, std::string> logical_value(
        PluginCall& call, AppWindow& window, char const* first, char const* second)
    {
        auto const* value = find_argument(call.args, "value");
        if (!value || !value->is_object())
            return std::unexpected(argument_error(call.command, "value", "expected an object"));
        // A value without a type counts as Logical and is only rounded.
        auto type = value->value("type", std::string("Logical"));
        if (type != "Logical" && type != "Physical")
            return std::unexpected(argument_error(call.command, "value", "type must be Logical or Physical"));
        auto a = call.number(*value, first);
        if (!a)
            return std::unexpected(a.error());
        auto b = call.number(*value, second);
        if (!b)
            return std::unexpected(b.error());
        // A Physical width of 801 at scale 2 is 400.5, which lround takes away from zero to 401;
        // read back, it is 802. Odd physical sizes therefore do not survive a round trip at that
        // scale.
        auto divisor = type == "Physical" ? scale_of(window) : 1.0;
        return LogicalPair {int(std::lround(*a / divisor)), int(std::lround(*b / divisor))};
    }

    Result set_flag(PluginCall& call, AppWindow& window, void (*apply)(AppWindow&, bool))
    {
        // The flag is required: there is no default, and the window is left alone when it cannot
        // be read. Since apply is a plain function pointer, the lambdas passed to it cannot
        // capture anything.
        auto value = call.arg<bool>("value");
        if (!value)
            return std::unexpected(value.error());
        apply(window, *value);
        return nullptr;
    }

    Result scale_factor(PluginCall&, AppWindow& window)
    {
        return scale_of(window);
    }

    Result inner_size(PluginCall&, AppWindow& window)
    {
        int width = 0, height = 0;
        gtk_window_get_size(window.window(), &width, &height);
        return physical_size(window, width, height);
    }

    Result outer_size(PluginCall& call, AppWindow& window)
    {
        auto* surface = gtk_widget_get_window(GTK_WIDGET(window.window()));
        // A window that is not yet realized has no GdkWindow and so no frame to measure; its inner
        // size is the nearest answer.
        if (!surface)
            return inner_size(call, window);
        GdkRectangle frame {};
        // The extents take in the window manager's title bar and borders, which
        // gtk_window_get_size leaves out.
        gdk_window_get_frame_extents(surface, &frame);
        return physical_size(window, frame.width, frame.height);
    }

    Result outer_position(PluginCall&, AppWindow& window)
    {
        int x = 0, y = 0;
        gtk_window_get_position(window.window(), &x, &y);
        return physical_position(window, x, y);
    }

    Result inner_position(PluginCall& call, AppWindow& window)
    {
        auto* surface = gtk_widget_get_window(GTK_WIDGET(window.window()));
        // The origin on screen means something only for a mapped window. Before that, the position
        // GTK holds for the window as a whole is given instead.
        if (!surface || !gtk_widget_get_mapped(GTK_WIDGET(window.window())))
            return outer_position(call, window);
        int x = 0, y = 0;
        gdk_window_get_origin(surface, &x, &y);
        return physical_position(window, x, y);
    }

    Result set_size(PluginCall& call, AppWindow& window)
    {
        auto size = logical_value(call, window, "width", "height");
        if (!size)
            return std::unexpected(size.error());
        // Checked after conversion and rounding, so it is the logical size that counts: 0.4
        // becomes 0 and is refused, while 1 physical pixel at scale 2 becomes 0.5, rounds to 1 and
        // passes.
        if (size->first < 1 || size->second < 1)
            return std::unexpected(argument_error(call.command, "value", "a size must be at least 1 x 1"));
        window.set_size(size->first, size->second);
        return nullptr;
    }

    Result set_position(PluginCall& call, AppWindow& window)
    {
        auto position = logical_value(call, window, "x", "y");
        if (!position)
            return std::unexpected(position.error());
        // Negative coordinates are let through, as a monitor may lie left of or above another's
        // origin. The move is a request that the window manager may alter or ignore.
        gtk_window_move(window.window(), position->first, position->second);
        return nullptr;
    }

    // {minWidth, minHeight, maxWidth, maxHeight} in logical pixels; a missing or null one is no limit.
    Result set_size_constraints(PluginCall& call, AppWindow& window)
    {
        auto const* value = find_argument(call.args, "value");
        if (!value || !value->is_object())
            return std::unexpected(argument_error(call.command, "value", "expected an object"));
        int limits[4] {};
        char const* keys[4] {"minWidth", "minHeight", "maxWidth", "maxHeight"};
        for (int i = 0; i < 4; ++i) {
            // A limit left out becomes -1: {minWidth: 400} gives 400, -1, -1, -1. No scale is
            // applied and no "type" is read here, unlike in logical_value.
            auto limit = call.number(*value, keys[i], -1.0);
            if (!limit)
                return std::unexpected(limit.error());
            limits[i] = int(std::lround(*limit));
        }
        // Reached only when all four limits could be read, so one bad value leaves the earlier
        // constraints in place.
        window.set_size_constraints(limits[0], limits[1], limits[2], limits[3]);
        return nullptr;
    }

    Result set_focusable(PluginCall& call, AppWindow& window)
    {
        return set_flag(call, window, [](AppWindow& target, bool value) { target.set_focusable(value); });
    }

    Result set_always_on_top(PluginCall& call, AppWindow& window)
    {
        // This flag, like the workspace and fullscreen ones below, is a request to the window
        // manager, so the change may come after the answer or not at all.
        return set_flag(call, window,
            [](AppWindow& target, bool value) { gtk_window_set_keep_above(target.window(), value); });
    }

    Result set_visible_on_all_workspaces(PluginCall& call, AppWindow& window)
    {
        return set_flag(call, window, [](AppWindow& target, bool value) {
            value ? gtk_window_stick(target.window()) : gtk_window_unstick(target.window());
        });
    }

    Result set_fullscreen(PluginCall& call, AppWindow& window)
    {
        return set_flag(call, window, [](AppWindow& target, bool value) {
            value ? gtk_window_fullscreen(target.window()) : gtk_window_unfullscreen(target.window());
        });
    }

    Result show(PluginCall&, AppWindow& window)
    {
        gtk_widget_show(GTK_WIDGET(window.window()));
        return nullptr;
    }

    Result hide(PluginCall&, AppWindow& window)
    {
        gtk_widget_hide(GTK_WIDGET(window.window()));
        return nullptr;
    }

    Result set_focus(PluginCall&, AppWindow& window)
    {
        // Presenting also shows a hidden window and restores a minimized one, so no call to show
        // is needed before it.
        gtk_window_present(window.window());
        return nullptr;
    }

    Result close(PluginCall& call, AppWindow& window)
    {
        // After the answer: closing may destroy the calling window.
        call.shell.post_to_main_thread([&shell = call.shell, label = window.label()] {
            // The task carries the label, not the window, and looks it up again: the window may be
            // gone by the time the task runs. The shell is captured by itself because the call
            // does not last that long.
            if (auto* target = shell.find_window(label))
                shell.close_window(*target);
        });
        return nullptr;
    }

    Result title(PluginCall&, AppWindow& window)
    {
        // GTK owns this text, so it is copied and not freed; a window without a title answers an
        // empty string.
        auto const* text = gtk_window_get_title(window.window());
        return std::string(text ? text : "");
    }

    Result is_visible(PluginCall&, AppWindow& window)
    {
        // A gboolean is an int, so without the conversion the page would get 1 or 0 in place of
        // true or false. The same holds for the next two queries.
        return bool(gtk_widget_get_visible(GTK_WIDGET(window.window())));
    }

    Result is_focused(PluginCall&, AppWindow& window)
    {
        return bool(gtk_window_is_active(window.window()));
    }

    Result is_decorated(PluginCall&, AppWindow& window)
    {
        return bool(gtk_window_get_decorated(window.window()));
    }

    Result is_resizable(PluginCall&, AppWindow& window)
    {
        return window.resizable();
    }

    void get_all_windows(PluginCall& call)
    {
        // Acts on no single window, so it stands in the table without on_window and resolves the
        // call itself.
        auto labels = nlohmann::ordered_json::array();
        for (auto* window : call.shell.windows())
            labels.push_back(window->label());
        call.reply.resolve(labels);
    }

    nlohmann::ordered_json physical_rect(GdkRectangle const& area, int scale)
    {
        // The scale is a whole number here, so the products need no rounding. The position is
        // scaled like the size: x 1920 at scale 2 becomes 3840.
        return {
            {"position", {{"x", area.x * scale}, {"y", area.y * scale}}},
            {"size", {{"width", area.width * scale}, {"height", area.height * scale}}},
        };
    }

    // Every monitor of the display: its name (or null), its area and the part of it that windows may use
    // beside panels and docks, in physical pixels, and its scale factor.
    void available_monitors(PluginCall& call)
    {
        auto monitors = nlohmann::ordered_json::array();
        auto* display = gtk_widget_get_display(GTK_WIDGET(call.caller.window()));
        for (int i = 0, count = gdk_display_get_n_monitors(display); i < count; ++i) {
            // The display keeps ownership of the monitor, so there is no reference to drop.
            auto* monitor = gdk_display_get_monitor(display, i);
            int scale = gdk_monitor_get_scale_factor(monitor);
            GdkRectangle area {}, work_area {};
            gdk_monitor_get_geometry(monitor, &area);
            gdk_monitor_get_workarea(monitor, &work_area);
            char const* model = gdk_monitor_get_model(monitor);
            // Starts as the object with "position" and "size" for the full area; the remaining
            // keys are added beside them, while the usable part is nested under "workArea".
            auto entry = physical_rect(area, scale);
            entry["name"] = model ? nlohmann::ordered_json(model) : nlohmann::ordered_json(nullptr);
            entry["workArea"] = physical_rect(work_area, scale);
            entry["scaleFactor"] = scale;
            monitors.push_back(std::move(entry));
        }
        call.reply.resolve(monitors);
    }

    // on_window<body> makes a separate plain function for each body, which is what lets it fit the
    // table's function pointer. A new body needs a row here to be found by its key.
    constexpr PluginEntry entries[] = {
        {"plugin:window|get_all_windows", get_all_windows},
        {"plugin:window|available_monitors", available_monitors},
        {"plugin:window|scale_factor", on_window<scale_factor>},
        {"plugin:window|inner_size", on_window<inner_size>},
        {"plugin:window|outer_size", on_window<outer_size>},
        {"plugin:window|inner_position", on_window<inner_position>},
        {"plugin:window|outer_position", on_window<outer_position>},
        {"plugin:window|set_size", on_window<set_size>},
        {"plugin:window|set_position", on_window<set_position>},
        {"plugin:window|set_size_constraints", on_window<set_size_constraints>},
        {"plugin:window|set_focusable", on_window<set_focusable>},
        {"plugin:window|set_always_on_top", on_window<set_always_on_top>},
        {"plugin:window|set_visible_on_all_workspaces", on_window<set_visible_on_all_workspaces>},
        {"plugin:window|set_fullscreen", on_window<set_fullscreen>},
        {"plugin:window|show", on_window<show>},
        {"plugin:window|hide", on_window<hide>},
        {"plugin:window|set_focus", on_window<set_focus>},
        {"plugin:window|close", on_window<close>},
        {"plugin:window|title", on_window<title>},
        {"plugin:window|is_visible", on_window<is_visible>},
        {"plugin:window|is_focused", on_window<is_focused>},
        {"plugin:window|is_decorated", on_window<is_decorated>},
        {"plugin:window|is_resizable", on_window<is_resizable>},
    };

} // namespace

std::span<PluginEntry const> window_commands()
{
    return entries;
}

} // namespace kestrow
