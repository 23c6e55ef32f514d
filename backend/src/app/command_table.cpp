/*
 * Ties each command name a page can send to the function that answers it, along with the run mode,
 * the lane policy and the argument keys. A call is looked up here by name, its arguments are read
 * by the row's keys, and the row's function produces the answer. The table holds no state of its
 * own: the rows are constants, and the work lies in the feature functions they point to. A
 * function becomes callable from a page only through a row, so a new command needs one here as
 * well as its implementation.
 */
#include "app/command_table.h"

#include "agents/agent_detection.h"
#include "agents/agent_install.h"
#include "core/adapter.h"
#include "core/answer_call.h"
#include "git/branch_operations.h"
#include "git/branches.h"
#include "git/commits.h"
#include "git/conflict_operation.h"
#include "git/git_sync.h"
#include "git/merge_conflicts.h"
#include "git/summary.h"
#include "git/worktrees.h"
#include "openspec/dir_exists.h"
#include "openspec/openspec_tool.h"
#include "pet/pet_commands.h"
#include "pet/pet_window.h"
#include "project/file_pair.h"
#include "project/file_snapshot.h"
#include "project/file_tree.h"
#include "project/project_status.h"
#include "project/read_file.h"
#include "skills/skill_commands.h"
#include "storage/maintenance.h"
#include "storage/state_documents.h"
#include "system/app_resources.h"
#include "system/platform_info.h"
#include "terminal/pty_commands.h"
#include "update/update_check.h"
#include "update/update_host.h"
#include "update/update_install.h"
#include "update/update_state.h"

namespace kestrow {

namespace {

    // The short names keep the rows readable. Task is used by the two self-update commands alone;
    // the remaining rows are Direct, including slow ones such as the installs and the git network
    // commands.
    constexpr auto Direct = RunMode::Direct;
    constexpr auto Task = RunMode::Task;

    // Commands that touch the same thing share a policy. Saved documents, their cleanup and their
    // statistics use Storage, commands that alter a project or its repository use ProjectChange,
    // and the two tool installers use Installs. Commands that only look something up are mostly
    // Concurrent. A row that changes a project should not be marked Concurrent just because its
    // neighbours are: git_lens_fetch is a ProjectChange, while git_lens_commits, which lists, is
    // not.
    constexpr auto Storage = LanePolicy::Storage;
    constexpr auto AccessToken = LanePolicy::AccessToken;
    constexpr auto TerminalCreate = LanePolicy::TerminalCreate;
    constexpr auto Terminal = LanePolicy::Terminal;
    constexpr auto TerminalRead = LanePolicy::TerminalRead;
    constexpr auto ProjectChange = LanePolicy::ProjectChange;
    constexpr auto Installs = LanePolicy::Installs;
    constexpr auto Concurrent = LanePolicy::Concurrent;

    // Each row gives the function as a template argument, then the name, mode, policy and argument
    // keys. C++ keeps no parameter names at run time, so keys can only be matched to parameters by
    // position: "agentType" fills the single parameter of agent_detect, and a swapped pair of keys
    // with equal types would compile and pass the wrong values. Names and keys are what the pages
    // send, so renaming one breaks its callers. pty_close is Concurrent, unlike pty_write and
    // pty_resize, so that closing a terminal does not wait behind writes still on their way to it.
    // The two answered_in_place rows name an extra function for that purpose.
    constexpr CommandEntry entries[] = {
        // State documents, storage maintenance, platform and resources.
        command<&load_document<Document::Workspaces>>("load_workspaces", Direct, Storage),
        command<&save_document<Document::Workspaces>>("save_workspaces", Direct, Storage, {"data"}),
        command<&load_document<Document::Terminals>>("load_terminals", Direct, Storage),
        command<&save_document<Document::Terminals>>("save_terminals", Direct, Storage, {"data"}),
        command<&load_document<Document::History>>("load_history", Direct, Storage),
        command<&save_document<Document::History>>("save_history", Direct, Storage, {"data"}),
        command<&load_document<Document::Settings>>("load_settings", Direct, Storage),
        command<&save_document<Document::Settings>>("save_settings", Direct, Storage, {"data"}),
        command<&load_document<Document::Activity>>("load_activity", Direct, Storage),
        command<&save_document<Document::Activity>>("save_activity", Direct, Storage, {"data"}),
        command<&clear_storage>("clear_storage", Direct, Storage, {"storageType"}),
        command<&keep_unreadable_document>("keep_unreadable_document", Direct, Storage, {"storageType"}),
        command<&set_access_token>("set_access_token", Direct, AccessToken, {"token"}),
        command<&get_storage_stats>("get_storage_stats", Direct, Storage),
        command<&get_platform_info>("get_platform_info", Direct, Concurrent),
        command<&get_app_resources>("get_app_resources", Direct, Concurrent),

        // Terminals, agents and OpenSpec.
        command<&terminal::pty_create>("pty_create", Direct, TerminalCreate, {"cwd"}),
        command<&terminal::pty_write>("pty_write", Direct, Terminal, {"id", "data"}),
        command<&terminal::pty_read>("pty_read", Direct, TerminalRead, {"id", "maxBytes"})
            .answered_in_place(&terminal::answer_idle_read),
        command<&terminal::pty_resize>("pty_resize", Direct, Terminal, {"id", "rows", "cols"}),
        command<&terminal::pty_close>("pty_close", Direct, Concurrent, {"id"}),
        command<&terminal::pty_is_running_program>("pty_is_running_program", Direct, Concurrent, {"id"}),
        command<&openspec::dir_exists>("dir_exists", Direct, Concurrent, {"path"}),
        command<&agents::agent_detect>("agent_detect", Direct, Concurrent, {"agentType"}),
        command<&agents::agent_detect_all>("agent_detect_all", Direct, Concurrent),
        command<&agents::agent_install>("agent_install", Direct, Installs, {"agentType"}),
        command<&openspec::openspec_version>("openspec_version", Direct, Concurrent),
        command<&openspec::install_openspec>("install_openspec", Direct, Installs),

        // Projects, git and skills.
        command<&project_status>("project_status", Direct, Concurrent, {"rootPath"}),
        command<&project_file_tree>("project_file_tree", Direct, Concurrent, {"rootPath"}),
        command<&project_file_snapshot>("project_file_snapshot", Direct, Concurrent, {"rootPath"}),
        command<&project_read_file>("project_read_file", Direct, Concurrent, {"rootPath", "relativePath"}),
        command<&project_file_pair>(
            "project_file_pair", Direct, Concurrent, {"rootPath", "relativePath", "oldRelativePath"}),
        command<&git_lens_summary>("git_lens_summary", Direct, Concurrent, {"rootPath"}),
        command<&git_lens_branches>("git_lens_branches", Direct, Concurrent, {"rootPath"}),
        command<&git_lens_worktrees>("git_lens_worktrees", Direct, Concurrent, {"rootPath"}),
        command<&git_lens_ensure_worktree>(
            "git_lens_ensure_worktree", Direct, ProjectChange, {"rootPath", "branchName", "isRemote"}),
        command<&git_lens_commits>(
            "git_lens_commits", Direct, Concurrent, {"rootPath", "allBranches", "limit"}),
        command<&git_lens_fetch>("git_lens_fetch", Direct, ProjectChange, {"rootPath"}),
        command<&git_lens_pull>("git_lens_pull", Direct, ProjectChange, {"rootPath"}),
        command<&git_lens_push>("git_lens_push", Direct, ProjectChange, {"rootPath"}),
        command<&git_lens_conflicted_files>("git_lens_conflicted_files", Direct, Concurrent, {"rootPath"}),
        command<&git_lens_file_stages>("git_lens_file_stages", Direct, Concurrent, {"rootPath", "filePath"}),
        command<&git_lens_in_progress>("git_lens_in_progress", Direct, Concurrent, {"rootPath"}),
        command<&git_lens_resolve_conflict>(
            "git_lens_resolve_conflict", Direct, ProjectChange, {"rootPath", "filePath", "content"}),
        command<&git_lens_accept_version>(
            "git_lens_accept_version", Direct, ProjectChange, {"rootPath", "filePath", "stage"}),
        command<&git_lens_commit_merge>("git_lens_commit_merge", Direct, ProjectChange, {"rootPath"}),
        command<&git_lens_checkout_branch>(
            "git_lens_checkout_branch", Direct, ProjectChange, {"rootPath", "branchName", "isRemote"}),
        command<&git_lens_cherry_pick>(
            "git_lens_cherry_pick", Direct, ProjectChange, {"rootPath", "commitHash", "targetBranch"}),
        command<&git_lens_merge_branch>(
            "git_lens_merge_branch", Direct, ProjectChange, {"rootPath", "fromBranch", "toBranch"}),
        command<&git_lens_rebase_branch>("git_lens_rebase_branch", Direct, ProjectChange,
            {"rootPath", "upstreamBranch", "branchToRebase"}),
        command<&skills_catalog>("skills_catalog", Direct, Concurrent),
        command<&project_skill_state>("project_skill_state", Direct, Concurrent, {"rootPath"}),
        command<&install_project_skill>(
            "install_project_skill", Direct, ProjectChange, {"rootPath", "skillId"}),

        // Self-update.
        command<&update::check_for_updates_custom>("check_for_updates_custom", Task, Concurrent, {"token"}),
        command<&update::install_update_custom>("install_update_custom", Task, Concurrent),

        // Desktop pet.
        command<&pet::pet_configure_overlay>("pet_configure_overlay", Direct, Concurrent),
        command<&pet::pet_is_cursor_inside>("pet_is_cursor_inside", Direct, Concurrent)
            .answered_in_place(&answer_always_in_place),
    };

} // namespace

CommandTable const& command_table()
{
    // Being static and constexpr, the table is ready before any code runs and lasts as long as the
    // program. The returned reference can therefore be kept, as the backend's constructor receives
    // it, and calls from several threads need no lock to reach it.
    static constexpr CommandTable table {entries};
    return table;
}

} // namespace kestrow
