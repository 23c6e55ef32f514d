#pragma once

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kestrow {

struct FileChange {
    // Relative to the top level of the repository, "/" between components; for a rename the new path.
    std::string path;
    std::optional<std::string> old_path;
    std::string status;
    std::uint32_t additions = 0;
    std::uint32_t deletions = 0;
    bool is_untracked = false;
    // By git's test: a tracked file that git's line counts mark "-", an untracked one with a NUL among its
    // first bytes. Its counts are 0.
    bool is_binary = false;
};

struct ProjectStatus {
    std::string root_path;
    std::optional<std::string> git_root;
    bool is_git_repo = false;
    std::optional<std::string> branch;
    std::optional<std::string> upstream;
    std::vector<FileChange> files;
    std::uint32_t additions = 0;
    std::uint32_t deletions = 0;
};

void to_json(nlohmann::ordered_json& json, FileChange const& change);
void to_json(nlohmann::ordered_json& json, ProjectStatus const& status);
// The same JSON as text, appended to `out`.
void write_json(std::string& out, FileChange const& change);
void write_json(std::string& out, ProjectStatus const& status);

// The command: what changed in the project folder `root_path` against the last commit, with line counts, the
// current branch and its upstream. A folder outside git is no error: the answer says so and lists nothing.
std::expected<ProjectStatus, std::string> project_status(std::string root_path);

} // namespace kestrow
