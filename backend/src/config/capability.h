#pragma once

#include <expected>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kestrow {

// One permission's grant of a command: to pages of the application's own origin in windows whose label
// matches one of the patterns (glob patterns).
struct Grant {
    std::vector<std::string> window_patterns;
};

// The resolved permissions the shell consults before it runs a plugin command. Keys are command keys,
// "plugin:" + module or plugin name + "|" + command name.
class PermissionTable {
public:
    std::map<std::string, std::vector<Grant>> allowed;
    std::map<std::string, std::vector<Grant>> denied;

    // Whether a page in the window `window_label` may run `command`. Commands without the "plugin:" prefix
    // are the application's own and carry no permissions.
    [[nodiscard]] std::expected<void, std::string> check(
        std::string_view command, std::string_view window_label) const;
};

// The capabilities the application grants to its windows, "main" and "pet", resolved against the permission
// catalogs of the shell's core and plugins. Fails only when a capability names a permission that no catalog
// defines.
std::expected<PermissionTable, std::string> resolve_window_capability();

} // namespace kestrow
