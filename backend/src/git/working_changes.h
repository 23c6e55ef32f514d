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

// Reads `git status --porcelain -z` output. With -z no name is quoted and a rename's two paths are separate
// fields, so a name holding " -> ", quotes or non-ASCII bytes stays one path.
std::vector<StatusEntry> parse_status(std::string_view output);

// Reads `git diff --numstat -z` output into counts by path. A binary file ("-" for both) counts 0 and is
// marked binary; a count that does not fit 32 bits counts 0; when a path appears twice, its first entry
// counts.
std::unordered_map<std::string, LineCounts> parse_numstat(std::string_view output);

// The changed and untracked files of the repository at `git_root`, limited to `pathspec` (a folder below the
// top level) when there is one, in git's order, read with the repository's `drivers` switched off. The error
// is the start failure, git's trimmed standard error, or "Git status failed".
std::expected<std::vector<StatusEntry>, std::string> load_status(std::filesystem::path const& git_root,
    std::optional<std::string> const& pathspec, RepositoryDrivers const& drivers);

// Added and deleted lines of every tracked change against HEAD, from one run of git with the repository's
// `drivers` switched off; empty when git cannot give them (for example before the first commit).
std::unordered_map<std::string, LineCounts> load_line_counts(std::filesystem::path const& git_root,
    std::optional<std::string> const& pathspec, RepositoryDrivers const& drivers);

} // namespace kestrow
