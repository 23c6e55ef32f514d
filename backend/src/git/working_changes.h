#pragma once

#include "git/git_runner.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kestrow {

// One entry of git's short status. Paths are git's bytes, relative to the top level of the repository.
struct StatusEntry {
    // The two status letters without the blanks around them: "M", "MM", "A", "R", "UU", "??".
    std::string status;
    std::string path;
    // The source of a rename; none otherwise (a copy's source is dropped).
    std::optional<std::string> old_path;
};

struct LineCounts {
    std::uint32_t additions = 0;
    std::uint32_t deletions = 0;
    // git counts no lines of a binary file, and marks both counts "-".
    bool is_binary = false;
};

// The branch that is checked out, as git's status describes it on its first line.
struct BranchState {
    // None with a detached HEAD.
    std::optional<std::string> branch;
    // None without one, and when its branch is gone from the remote.
    std::optional<std::string> upstream;
    // Commits of the branch not in its upstream, and of the upstream not in the branch.
    std::uint32_t ahead = 0;
    std::uint32_t behind = 0;
};

struct WorkingStatus {
    BranchState branch;
    std::vector<StatusEntry> entries;
};

// Reads what follows "## " on the first line of `git status --porcelain --branch`: "main",
// "main...origin/main [ahead 1, behind 2]", "HEAD (no branch)", "No commits yet on main". A ref name holds no
// blank, so the upstream ends at the first one; a count that is no unsigned 32-bit number counts 0.
BranchState parse_branch_line(std::string_view line);

// Reads `git status --porcelain --branch -z` output (its branch line first, when there is one). With -z no
// name is quoted and a rename's two paths are separate fields, so a name holding " -> ", quotes or non-ASCII
// bytes stays one path.
WorkingStatus parse_status(std::string_view output);

// Reads `git diff --numstat -z` output into counts by path. A binary file ("-" for both) counts 0 and is
// marked binary; a count that does not fit 32 bits counts 0; when a path appears twice, its first entry
// counts.
std::unordered_map<std::string, LineCounts> parse_numstat(std::string_view output);

// The checked-out branch and the changed and untracked files of the repository at `git_root`, limited to
// `pathspec` (a folder below the top level) when there is one, in git's order, from one run of git with the
// repository's `drivers` switched off. The error is the start failure, git's trimmed standard error, or "Git
// status failed".
std::expected<WorkingStatus, std::string> load_status(std::filesystem::path const& git_root,
    std::optional<std::string> const& pathspec, RepositoryDrivers const& drivers);

// Added and deleted lines of every tracked change against HEAD, from one run of git with the repository's
// `drivers` switched off; empty when git cannot give them (for example before the first commit).
std::unordered_map<std::string, LineCounts> load_line_counts(std::filesystem::path const& git_root,
    std::optional<std::string> const& pathspec, RepositoryDrivers const& drivers);

} // namespace kestrow
