/*
 * Pins down the command table from two sides: what it lists and how a name is looked up in it.
 * Each entry is turned into one line of text by describe, which takes the argument kinds from
 * kind_name, and the lines are compared in order with expected_commands. The lookup tests then
 * send every listed name, and a set of slightly wrong ones, through find. A change to a command's
 * name, place, handles, arguments or mode therefore has to be made in expected_commands too.
 */
#include "app/command_table.h"

#include <gtest/gtest.h>
#include <set>

namespace kestrow {
namespace {

    // The commands as the pages call them: name | handles | key:kind, ... | how it runs.
    constexpr std::string_view expected_commands[] = {
        "load_workspaces|app||direct",
        "save_workspaces|app|data:string|direct",
        "load_terminals|app||direct",
        "save_terminals|app|data:string|direct",
        "load_history|app||direct",
        "save_history|app|data:string|direct",
        "load_settings|app||direct",
        "save_settings|app|data:string|direct",
        "load_activity|app||direct",
        "save_activity|app|data:string|direct",
        "clear_storage|app|storageType:string|direct",
        "keep_unreadable_document|app|storageType:string|direct",
        "set_access_token|app|token:string|direct",
        "get_storage_stats|app||direct",
        "get_platform_info|app||direct",
        "get_app_resources|app||direct",
        "pty_create|state|cwd:string?|direct",
        "pty_write|state|id:id,data:string|direct",
        "pty_read|state|id:id,maxBytes:u32?|direct",
        "pty_resize|state|id:id,rows:u16,cols:u16|direct",
        "pty_close|state|id:id|direct",
        "pty_is_running_program|state|id:id|direct",
        "dir_exists||path:string|direct",
        "agent_detect||agentType:string|direct",
        "agent_detect_all|||direct",
        "agent_install||agentType:string|direct",
        "openspec_version|||direct",
        "install_openspec|||direct",
        "project_status||rootPath:string|direct",
        "project_file_tree||rootPath:string|direct",
        "project_file_snapshot||rootPath:string|direct",
        "project_read_file||rootPath:string,relativePath:string|direct",
        "project_file_pair||rootPath:string,relativePath:string,oldRelativePath:string?|direct",
        "git_lens_summary||rootPath:string|direct",
        "git_lens_branches||rootPath:string|direct",
        "git_lens_worktrees||rootPath:string|direct",
        "git_lens_ensure_worktree||rootPath:string,branchName:string,isRemote:bool|direct",
        "git_lens_commits||rootPath:string,allBranches:bool,limit:u32?|direct",
        "git_lens_fetch||rootPath:string|direct",
        "git_lens_pull||rootPath:string|direct",
        "git_lens_push||rootPath:string|direct",
        "git_lens_conflicted_files||rootPath:string|direct",
        "git_lens_file_stages||rootPath:string,filePath:string|direct",
        "git_lens_in_progress||rootPath:string|direct",
        "git_lens_resolve_conflict||rootPath:string,filePath:string,content:string|direct",
        "git_lens_accept_version||rootPath:string,filePath:string,stage:u8|direct",
        "git_lens_commit_merge||rootPath:string|direct",
        "git_lens_checkout_branch||rootPath:string,branchName:string,isRemote:bool|direct",
        "git_lens_cherry_pick||rootPath:string,commitHash:string,targetBranch:string|direct",
        "git_lens_merge_branch||rootPath:string,fromBranch:string,toBranch:string|direct",
        "git_lens_rebase_branch||rootPath:string,upstreamBranch:string,branchToRebase:string|direct",
        "skills_catalog|app||direct",
        "project_skill_state||rootPath:string|direct",
        "install_project_skill|app|rootPath:string,skillId:string|direct",
        "check_for_updates_custom|state,state|token:string?|task",
        "install_update_custom|app,state,state||task",
        "pet_configure_overlay|state||direct",
        "pet_is_cursor_inside|state||direct",
    };

    // Gives the short type name that expected_commands uses; a trailing question mark stands for
    // an optional argument.
    std::string_view kind_name(ArgKind kind)
    {
        switch (kind) {
        case ArgKind::String:
            return "string";
        case ArgKind::OptionalString:
            return "string?";
        case ArgKind::Boolean:
            return "bool";
        case ArgKind::TerminalId:
            return "id";
        case ArgKind::Count16:
            return "u16";
        case ArgKind::Number8:
            return "u8";
        case ArgKind::OptionalNumber32:
            return "u32?";
        }
        // The switch has no default, so a kind without a case ends up here, and its "?" shows as a
        // mismatch in the list.
        return "?";
    }

    // Builds the text form of an entry. For pty_write it joins the name, "state",
    // "id:id,data:string" and "direct" into "pty_write|state|id:id,data:string|direct".
    std::string describe(CommandEntry const& entry)
    {
        std::string text(entry.name);
        text += "|";
        // Every handle other than App is written as "state", so check_for_updates_custom reads
        // "state,state" without telling its two handles apart.
        for (std::size_t i = 0; i < entry.handles().size(); ++i)
            text += std::string(i ? "," : "") + (entry.handles()[i] == Handle::App ? "app" : "state");
        // The bars are written even around an empty part, so the fields keep their places:
        // agent_detect_all has neither handles nor arguments and gives
        // "agent_detect_all|||direct".
        text += "|";
        for (std::size_t i = 0; i < entry.args().size(); ++i)
            text += std::string(i ? "," : "") + std::string(entry.args()[i].key) + ":"
                + std::string(kind_name(entry.args()[i].kind));
        text += entry.mode == RunMode::Direct ? "|direct" : "|task";
        return text;
    }

    TEST(CommandTable, ListsEveryCommandWithItsArgumentsAndMode)
    {
        auto table = command_table().entries();
        // This must stop the test on a mismatch, because the loop indexes expected_commands by the
        // table's size and would read past its end if the table were longer.
        ASSERT_EQ(table.size(), std::size(expected_commands));
        for (std::size_t i = 0; i < table.size(); ++i)
            EXPECT_EQ(describe(table[i]), expected_commands[i]);
    }

    // Walks the table itself, so a new command is covered here without being named; only the count
    // at the end has to change.
    TEST(CommandTable, EveryNameReachesItsOwnEntry)
    {
        std::set<std::string_view> names;
        for (auto const& entry : command_table().entries()) {
            // The bounds are the lengths of real names: pty_read has 8 characters,
            // git_lens_conflicted_files has 25. A shorter or longer command needs them moved.
            EXPECT_GE(entry.name.size(), 8u);
            EXPECT_LE(entry.name.size(), 25u);
            auto const* found = command_table().find(std::string(entry.name));
            ASSERT_NE(found, nullptr) << entry.name;
            // Compares addresses, not contents: find has to return the very element that entries()
            // lists, which is why the loop takes each entry by reference.
            EXPECT_EQ(found, &entry);
            names.insert(entry.name);
        }
        // The set drops duplicates, so 58 is reached only if all the names differ.
        EXPECT_EQ(names.size(), 58u);
    }

    TEST(CommandTable, DeclinesEveryNearMiss)
    {
        using namespace std::string_literals;
        // Wrong case, stray spaces, one character too few or too many, and lengths just outside
        // the 8 to 25 of real names. The s suffix keeps the embedded NULs; as a plain literal
        // "pty_read\0" would shrink to "pty_read" and be found.
        std::string const near_misses[] = {
            "PTY_READ",
            "pty_read ",
            " pty_read",
            "pty_rea",
            "",
            "git_lens_conflicted_filesx",
            "git_lens_resolve_conflicts",
            "pty_read\0"s,
            "pty_\0read"s,
            "project_statu",
            "git_lens_pulls",
            "git_lens_pusH",
        };
        // PrintToString makes spaces and NULs visible in the failure message.
        for (auto const& name : near_misses)
            EXPECT_EQ(command_table().find(name), nullptr) << testing::PrintToString(name);
    }

} // namespace
} // namespace kestrow
