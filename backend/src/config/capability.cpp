/*
 * Turns a compiled-in list of granted permissions into a table from command keys to window
 * patterns, and answers whether a window may run a command. resolve_window_capability() builds the
 * catalogs, gives them to a Resolver and feeds it the permissions of each capability. The resolver
 * expands default sets recursively and files every grant as allowed or denied.
 * PermissionTable::check() later reads both maps, denials first. The catalogs are needed only
 * while resolving, since the finished table owns its strings.
 */
#include "config/capability.h"

#include <fmt/format.h>
#include <fnmatch.h>
#include <span>

namespace kestrow {

namespace {

    struct Permission {
        // Unique only within its catalog: "allow-set-icon" exists in the menu, tray and window
        // catalogs alike.
        std::string id;
        // The command name with its underscores, as it goes into the command key. Several
        // permissions may name the same command.
        std::string command;
        // Chooses the map a grant is filed in: allowed when true, denied when false.
        bool allow;
    };

    // A catalog's permissions and its default set. The default set of "core" holds references to the default
    // sets of the core modules; every other default set holds permission ids of its own catalog.
    struct Catalog {
        // What stands before the last colon of a reference, such as "core:window" or "dialog".
        std::string key;
        std::vector<Permission> permissions;
        std::vector<std::string> default_set;
    };

    // Permission ids have hyphens where command names have underscores: "get_all_windows" gives
    // "get-all-windows".
    std::string kebab_case(std::string_view command)
    {
        std::string text(command);
        for (auto& c : text) {
            if (c == '_')
                c = '-';
        }
        return text;
    }

    // "allow-" and "deny-" permissions for each command; the default set lists `defaults` (all when empty).
    Catalog catalog(std::string key, std::vector<std::string_view> const& commands,
        std::vector<std::string_view> const& defaults = {})
    {
        Catalog result {.key = std::move(key)};
        for (auto command : commands) {
            // The id is hyphenated but the command is stored unchanged: "emit_to" yields
            // "allow-emit-to" and "deny-emit-to", both for the command "emit_to".
            result.permissions.push_back({"allow-" + kebab_case(command), std::string(command), true});
            result.permissions.push_back({"deny-" + kebab_case(command), std::string(command), false});
        }
        // Leaving out `defaults` puts every command in the default set, so a command that must be
        // granted by name needs an explicit list that omits it.
        for (auto command : defaults.empty() ? commands : defaults)
            result.default_set.push_back("allow-" + kebab_case(command));
        return result;
    }

    // Defining a command here grants nothing. It only makes its permission ids known, so that
    // references to them resolve.
    std::vector<Catalog> permission_catalogs()
    {
        std::vector<Catalog> catalogs;
        // This catalog has no permissions of its own. Each reference here must match a catalog
        // added below, or resolving "core:default" fails.
        catalogs.push_back({
            .key = "core",
            .default_set = {"core:path:default", "core:event:default", "core:window:default",
                "core:webview:default", "core:app:default", "core:image:default", "core:resources:default",
                "core:menu:default", "core:tray:default"},
        });
        // The second list is the default set. Commands found only in the first, such as
        // "app_hide", stay refused until a capability names their permission.
        catalogs.push_back(catalog("core:app",
            {"version", "name", "shell_version", "identifier", "bundle_type", "register_listener",
                "remove_listener", "supports_multiple_windows", "app_hide", "app_show", "default_window_icon",
                "fetch_data_store_identifiers", "remove_data_store", "set_app_theme", "set_dock_visibility"},
            {"version", "name", "shell_version", "identifier", "bundle_type", "register_listener",
                "remove_listener", "supports_multiple_windows"}));
        catalogs.push_back(catalog("core:event", {"listen", "unlisten", "emit", "emit_to"}));
        catalogs.push_back(catalog("core:image", {"new", "from_bytes", "from_path", "rgba", "size"}));
        catalogs.push_back(catalog("core:menu",
            {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup",
                "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
                "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
                "set_checked", "set_enabled", "set_icon", "set_text", "text"}));
        catalogs.push_back(catalog("core:path",
            {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename",
                "is_absolute"}));
        catalogs.push_back(catalog("core:resources", {"close"}));
        catalogs.push_back(catalog("core:tray",
            {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
                "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
                "set_title", "set_tooltip", "set_visible"}));
        // "create_webview_window" is outside this default set, which is why the shared capability
        // lists its permission separately.
        catalogs.push_back(catalog("core:webview",
            {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools",
                "create_webview_window", "clear_all_browsing_data", "create_webview", "print", "reparent",
                "set_webview_auto_resize", "set_webview_background_color", "set_webview_focus",
                "set_webview_position", "set_webview_size", "set_webview_zoom", "webview_close",
                "webview_hide", "webview_show"},
            {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"}));
        // The default set is mostly queries about windows and monitors. Commands that change a
        // window, such as "close" or "set_size", have to be granted one by one.
        catalogs.push_back(catalog("core:window",
            {"get_all_windows", "scale_factor", "inner_position", "outer_position", "inner_size",
                "outer_size", "is_fullscreen", "is_minimized", "is_maximized", "is_focused", "is_decorated",
                "is_resizable", "is_maximizable", "is_minimizable", "is_closable", "is_visible", "is_enabled",
                "title", "current_monitor", "primary_monitor", "monitor_from_point", "available_monitors",
                "cursor_position", "theme", "is_always_on_top", "activity_name", "scene_identifier",
                "internal_toggle_maximize", "close", "create", "hide", "show", "set_focus", "set_focusable",
                "set_fullscreen", "set_position", "set_size", "set_size_constraints", "set_always_on_top",
                "set_visible_on_all_workspaces", "start_dragging", "center", "destroy", "maximize",
                "minimize", "request_user_attention", "set_always_on_bottom", "set_background_color",
                "set_badge_count", "set_badge_label", "set_closable", "set_content_protected",
                "set_cursor_grab", "set_cursor_icon", "set_cursor_position", "set_cursor_visible",
                "set_decorations", "set_effects", "set_enabled", "set_icon", "set_ignore_cursor_events",
                "set_max_size", "set_maximizable", "set_min_size", "set_minimizable", "set_overlay_icon",
                "set_progress_bar", "set_resizable", "set_shadow", "set_simple_fullscreen",
                "set_skip_taskbar", "set_theme", "set_title", "set_title_bar_style", "start_resize_dragging",
                "toggle_maximize", "unmaximize", "unminimize"},
            {"get_all_windows", "scale_factor", "inner_position", "outer_position", "inner_size",
                "outer_size", "is_fullscreen", "is_minimized", "is_maximized", "is_focused", "is_decorated",
                "is_resizable", "is_maximizable", "is_minimizable", "is_closable", "is_visible", "is_enabled",
                "title", "current_monitor", "primary_monitor", "monitor_from_point", "available_monitors",
                "cursor_position", "theme", "is_always_on_top", "activity_name", "scene_identifier",
                "internal_toggle_maximize"}));
        auto dialog = catalog("dialog", {"message", "open", "save"}, {"message", "save", "open"});
        // Asking and confirming are messages with other buttons: their permissions name the message command.
        for (auto name : {"ask", "confirm"}) {
            // Granting "allow-ask" therefore opens the whole message command, and no key for a
            // command named "ask" ever enters the table. These ids are added after the default set
            // was built and are not part of it.
            dialog.permissions.push_back({fmt::format("allow-{}", name), "message", true});
            dialog.permissions.push_back({fmt::format("deny-{}", name), "message", false});
        }
        catalogs.push_back(std::move(dialog));
        catalogs.push_back(catalog("clipboard", {"read_text"}));
        catalogs.push_back(catalog("log", {"log"}));
        catalogs.push_back(catalog("process", {"exit", "restart"}));
        catalogs.push_back(catalog("updater", {"check", "download", "install", "download_and_install"}));
        return catalogs;
    }

    // A set of permissions and the windows it is granted to.
    struct Capability {
        // Both spans only view their arrays, so those must outlive the capability; the arrays
        // below are compile-time constants with static storage.
        std::span<std::string_view const> permissions;
        std::span<std::string_view const> windows;
    };

    // The capability of both windows, in the order its permissions are listed.
    constexpr std::string_view shared_permissions[] = {
        "core:default",
        "core:event:allow-emit",
        "core:event:allow-listen",
        "core:webview:allow-get-all-webviews",
        "core:webview:allow-create-webview-window",
        "core:window:allow-get-all-windows",
        "core:window:allow-inner-position",
        "core:window:allow-outer-position",
        "core:window:allow-close",
        "core:window:allow-create",
        "core:window:allow-hide",
        "core:window:allow-show",
        "core:window:allow-set-focus",
        "core:window:allow-set-focusable",
        "core:window:allow-set-fullscreen",
        "core:window:allow-set-position",
        "core:window:allow-set-size",
        "core:window:allow-set-size-constraints",
        "core:window:allow-set-always-on-top",
        "core:window:allow-set-visible-on-all-workspaces",
        "core:window:allow-start-dragging",
        "dialog:default",
        "updater:default",
        "process:allow-restart",
    };

    // Labels become glob patterns in the grants. Without wildcard characters each matches exactly
    // its own label.
    constexpr std::string_view both_windows[] = {"main", "pet"};

    // What the user selected or copied in other programs is read for the main window's terminals, which paste
    // it; the pet's page has no use for it.
    constexpr std::string_view main_window_permissions[] = {"clipboard:allow-read-text"};
    // Leaving "pet" out is enough to refuse it the clipboard, because a command with no matching
    // grant is refused.
    constexpr std::string_view main_window[] = {"main"};

    // Every permission listed must exist in a catalog, as one unknown name makes the whole
    // resolution fail. Listing one that a default set already covers, such as
    // "core:event:allow-emit", only adds a second equal grant and changes no answer.
    constexpr Capability granted_capabilities[] = {
        {shared_permissions, both_windows},
        {main_window_permissions, main_window},
    };

    // "core:window" gives "window"; a plugin's catalog key is its name.
    std::string command_key(std::string_view catalog_key, std::string_view command)
    {
        // Five is the length of "core:". "core:window" with "set_focus" gives
        // "plugin:window|set_focus", and "dialog" with "open" gives "plugin:dialog|open".
        auto module = catalog_key.starts_with("core:") ? catalog_key.substr(5) : catalog_key;
        return fmt::format("plugin:{}|{}", module, command);
    }

    // Collects grants over repeated add() calls. take() comes last, since it moves the table out.
    class Resolver {
    public:
        explicit Resolver(std::vector<Catalog> catalogs) : m_catalogs(std::move(catalogs)) { }

        // Adds what the permission reference (catalog key, ":", permission id) grants; a set stands for its
        // members, in their order.
        std::expected<void, std::string> add(std::string_view reference, Grant const& grant)
        {
            // The last colon is the separator because catalog keys may hold one themselves:
            // "core:window:allow-close" splits into "core:window" and "allow-close".
            auto colon = reference.rfind(':');
            if (colon == std::string_view::npos)
                return std::unexpected(fmt::format("permission {} names no catalog", reference));
            auto const* catalog = find_catalog(reference.substr(0, colon));
            if (!catalog)
                return std::unexpected(fmt::format("permission {} names an unknown catalog", reference));
            auto id = reference.substr(colon + 1);
            if (id == "default") {
                for (auto const& member : catalog->default_set) {
                    // A member without a colon is an id of this catalog and gets its key in front:
                    // "allow-emit" becomes "core:event:allow-emit". A member such as
                    // "core:path:default" is already a full reference.
                    auto expanded
                        = member.find(':') == std::string::npos ? catalog->key + ":" + member : member;
                    // The recursion ends because the sets "core" refers to hold only plain ids; a
                    // set that led back to itself would never finish. The first failing member
                    // stops the expansion.
                    if (auto added = add(expanded, grant); !added)
                        return added;
                }
                return {};
            }
            for (auto const& permission : catalog->permissions) {
                if (permission.id != id)
                    continue;
                auto& table = permission.allow ? m_table.allowed : m_table.denied;
                // Grants accumulate, so two capabilities can open the same command to different
                // windows. The key's entry is created by its first grant.
                table[command_key(catalog->key, permission.command)].push_back(grant);
                return {};
            }
            return std::unexpected(fmt::format("permission {} is not defined", reference));
        }

        PermissionTable take() { return std::move(m_table); }

    private:
        // The pointer leads into m_catalogs and stays valid because that vector is not changed
        // after construction. Null means no catalog has the key.
        Catalog const* find_catalog(std::string_view key) const
        {
            for (auto const& catalog : m_catalogs) {
                if (catalog.key == key)
                    return &catalog;
            }
            return nullptr;
        }

        std::vector<Catalog> m_catalogs;
        PermissionTable m_table;
    };

    // True as soon as one pattern of one grant matches; an empty list of grants or patterns
    // matches no window.
    bool grants_window(std::span<Grant const> grants, std::string_view label)
    {
        // fnmatch() needs a null-terminated string, which a string_view does not promise.
        std::string subject(label);
        for (auto const& grant : grants) {
            for (auto const& pattern : grant.window_patterns) {
                // Zero means a match. With no flags set, "*" also matches slashes and a leading
                // dot.
                if (::fnmatch(pattern.c_str(), subject.c_str(), 0) == 0)
                    return true;
            }
        }
        return false;
    }

} // namespace

// A matching denial outweighs any allowance, and a plugin command that nobody granted is refused.
// With the capabilities above, "plugin:clipboard|read_text" passes for "main" and is refused for
// "pet", while "plugin:log|log" is refused for both because its catalog is never granted.
std::expected<void, std::string> PermissionTable::check(
    std::string_view command, std::string_view window_label) const
{
    if (!command.starts_with("plugin:"))
        return {};
    std::string key(command);
    auto refused = [&] {
        return std::unexpected(fmt::format("{} not allowed on window \"{}\"", command, window_label));
    };
    // A denial counts only for the windows it matches; for others the allowed map still decides.
    if (auto denied_entry = denied.find(key);
        denied_entry != denied.end() && grants_window(denied_entry->second, window_label))
        return refused();
    // A missing entry and an entry for other windows give the same refusal, so the message does
    // not tell them apart.
    auto allowed_entry = allowed.find(key);
    if (allowed_entry == allowed.end() || !grants_window(allowed_entry->second, window_label))
        return refused();
    return {};
}

std::expected<PermissionTable, std::string> resolve_window_capability()
{
    Resolver resolver(permission_catalogs());
    for (auto const& capability : granted_capabilities) {
        // One grant carries all windows of its capability, and add() stores a copy of it under
        // every command the permissions reach.
        Grant grant;
        for (auto window : capability.windows)
            grant.window_patterns.emplace_back(window);
        for (auto permission : capability.permissions) {
            // Any failure abandons the table, so callers never get one with only part of the
            // grants.
            if (auto added = resolver.add(permission, grant); !added)
                return std::unexpected(added.error());
        }
    }
    return resolver.take();
}

} // namespace kestrow
