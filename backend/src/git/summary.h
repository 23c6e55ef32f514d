#pragma once

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kestrow {

// The header of the Git Lens panel: where the project's repository is and what state it is in.
struct GitSummary {
    std::string root_path;
    std::optional<std::string> git_root;
    std::string repo_name;
    bool is_git_repo = false;
    // The current branch, or with a detached HEAD the abbreviated commit.
    std::optional<std::string> branch;
    std::optional<std::string> upstream;
    std::optional<std::string> head;
    std::optional<std::string> author_name;
    std::uint32_t ahead = 0;
    std::uint32_t behind = 0;
    // Changed and untracked entries of the whole repository, each untracked file on its own.
    std::uint32_t dirty_count = 0;
};

void to_json(nlohmann::ordered_json& json, GitSummary const& summary);

// The command. A folder outside git is no error: the answer says so and names the folder. A lookup that
// fails (no upstream, no commits, no user name) leaves its field empty.
std::expected<GitSummary, std::string> git_lens_summary(std::string root_path);

} // namespace kestrow
