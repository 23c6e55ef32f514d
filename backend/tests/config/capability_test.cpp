/*
 * Checks the table that says which window may call which command. The table is resolved once and
 * shared by the tests, which look at it from two sides: its stored grants are counted and compared
 * with fixed totals, and then check is asked about single pairs of command and window. Adding or
 * removing a permission changes the totals, the count of its module and perhaps the list of
 * commands with two grants, so those have to be updated together.
 */
#include "config/capability.h"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

    // The static result is resolved on the first call and lives until the program ends, so the
    // reference stays valid. The check is not a fatal one because those need a function that
    // returns nothing.
    PermissionTable const& table()
    {
        static auto const resolved = resolve_window_capability();
        EXPECT_TRUE(resolved) << resolved.error();
        return *resolved;
    }

    TEST(WindowCapability, Resolves115CommandsWith121Grants)
    {
        std::size_t grants = 0;
        std::vector<std::string> doubled;
        for (auto const& [key, list] : table().allowed) {
            grants += list.size();
            // Commands with two grants explain the gap between the totals: 109 with one and 6 with
            // two make 115 commands and 121 grants.
            if (list.size() == 2)
                doubled.push_back(key);
            auto windows = key == "plugin:clipboard|read_text" ? std::vector<std::string> {"main"}
                                                               : std::vector<std::string> {"main", "pet"};
            // Where a command has two grants, each has to name the same windows, so neither widens
            // the other.
            for (auto const& grant : list)
                EXPECT_EQ(grant.window_patterns, windows) << key;
        }
        EXPECT_EQ(table().allowed.size(), 115u);
        EXPECT_EQ(grants, 121u);
        // Names are collected in the table's own order, so this list also expects that order to be
        // alphabetical.
        EXPECT_EQ(doubled,
            (std::vector<std::string> {"plugin:event|emit", "plugin:event|listen",
                "plugin:webview|get_all_webviews", "plugin:window|get_all_windows",
                "plugin:window|inner_position", "plugin:window|outer_position"}));
        // With nothing denied outright, a refusal in the tests below can only come from a grant
        // that is missing or names other windows.
        EXPECT_TRUE(table().denied.empty());
    }

    TEST(WindowCapability, CountsEachModule)
    {
        std::map<std::string, int> per_module;
        // Cuts the key before the bar, so "plugin:window|show" counts for "plugin:window".
        for (auto const& [key, list] : table().allowed)
            ++per_module[key.substr(0, key.find('|'))];
        // These counts add up to the 115 commands of the test above.
        EXPECT_EQ(per_module,
            (std::map<std::string, int> {{"plugin:app", 8}, {"plugin:clipboard", 1}, {"plugin:dialog", 3},
                {"plugin:event", 4}, {"plugin:image", 5}, {"plugin:menu", 22}, {"plugin:path", 8},
                {"plugin:process", 1}, {"plugin:resources", 1}, {"plugin:tray", 12}, {"plugin:updater", 4},
                {"plugin:webview", 5}, {"plugin:window", 41}}));
    }

    struct Decision {
        std::string_view command;
        std::string_view window;
        bool allowed;
    };

    TEST(WindowCapability, DecidesForEachWindow)
    {
        // Plugin commands need a grant that fits the window's label, and an empty label fits none.
        // The last two rows have no plugin prefix and are allowed for the pet window and for a
        // label that no grant names.
        Decision const cases[] = {
            {"plugin:process|restart", "main", true},
            {"plugin:process|restart", "pet", true},
            {"plugin:process|exit", "main", false},
            {"plugin:process|exit", "pet", false},
            {"plugin:log|log", "main", false},
            {"plugin:log|log", "pet", false},
            {"plugin:window|set_title", "main", false},
            {"plugin:window|minimize", "main", false},
            {"plugin:window|set_ignore_cursor_events", "pet", false},
            {"plugin:window|set_size_constraints", "pet", true},
            {"plugin:window|set_visible_on_all_workspaces", "pet", true},
            {"plugin:window|outer_position", "pet", true},
            {"plugin:dialog|message", "main", true},
            {"plugin:dialog|ask", "main", false},
            {"plugin:dialog|open", "main", true},
            {"plugin:event|emit_to", "main", true},
            {"plugin:webview|set_webview_zoom", "main", false},
            {"plugin:updater|download_and_install", "main", true},
            {"plugin:no_such|thing", "main", false},
            // The desktop's selections are read for the main window's terminals alone.
            {"plugin:clipboard|read_text", "main", true},
            {"plugin:clipboard|read_text", "pet", false},
            {"plugin:clipboard|read_text", "settings", false},
            // A window with any other label gets no plugin command, but the application's own commands.
            {"plugin:window|show", "settings", false},
            {"plugin:event|listen", "", false},
            {"load_settings", "pet", true},
            {"pty_create", "settings", true},
        };
        for (auto const& [command, window, allowed] : cases) {
            auto decision = table().check(command, window);
            EXPECT_EQ(decision.has_value(), allowed) << command << " in " << window;
            // Skips the text when the decision was wrongly positive, since there is no error to
            // read then. A refusal names both sides, as in: plugin:process|exit not allowed on
            // window "pet".
            if (!allowed && !decision) {
                EXPECT_EQ(decision.error(),
                    std::string(command) + " not allowed on window \"" + std::string(window) + "\"");
            }
        }
    }

} // namespace
} // namespace kestrow
