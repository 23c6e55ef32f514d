#pragma once

#include <expected>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrow {

struct WorktreeInfo {
    // The folder exactly as git lists it.
    std::string path;
    // The checked-out branch without "refs/heads/" or "refs/remotes/"; none when detached or bare.
    std::optional<std::string> branch;
    // The first 7 characters of the checked-out commit.
    std::optional<std::string> head;
    // The worktree is the folder the list was taken for.
    bool is_current = false;
    bool is_bare = false;
    bool is_detached = false;
};

void to_json(nlohmann::ordered_json& json, WorktreeInfo const& worktree);

// Reads `git worktree list --porcelain -z` output: NUL-terminated lines, an empty one after each record, so a
// folder name holding a line feed stays whole. `reference` is the canonical folder that is `current`.
std::vector<WorktreeInfo> parse_worktrees(std::string_view output, std::filesystem::path const& reference);

// The folder-name form of a branch name: ASCII letters, digits, "-", "." and "_" stay, every other character
// becomes one "-".
std::string worktree_dir_name(std::string_view branch);

// The commands: the repository's worktrees in git's order, and the worktree of one branch, created beside
// the repository's top level when the branch has none yet.
std::expected<std::vector<WorktreeInfo>, std::string> git_lens_worktrees(std::string root_path);
std::expected<WorktreeInfo, std::string> git_lens_ensure_worktree(
    std::string root_path, std::string branch_name, bool is_remote);

} // namespace kestrow
