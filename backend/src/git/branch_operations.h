#pragma once

#include "core/command_result.h"

#include <expected>
#include <string>

// The Git Lens panel's branch commands. Each answers git's CommandResult, a failure of git included, and an
// error only for arguments it refuses, a project outside git, or git failing to start.

namespace kestrow {

// Switches to a local branch, or to a new local branch tracking the remote branch `branch_name`.
std::expected<CommandResult, std::string> git_lens_checkout_branch(
    std::string root_path, std::string branch_name, bool is_remote);

// Switches to the local branch `target_branch` and picks the commit there; the repository stays on it.
std::expected<CommandResult, std::string> git_lens_cherry_pick(
    std::string root_path, std::string commit_hash, std::string target_branch);

// Merges `from_branch` into `to_branch`, or rebases `branch_to_rebase` onto `upstream_branch`, switching to
// the branch that changes first when it is not checked out, and back after a success.
std::expected<CommandResult, std::string> git_lens_merge_branch(
    std::string root_path, std::string from_branch, std::string to_branch);
std::expected<CommandResult, std::string> git_lens_rebase_branch(
    std::string root_path, std::string upstream_branch, std::string branch_to_rebase);

} // namespace kestrow
