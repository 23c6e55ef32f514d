#pragma once

#include "core/command_result.h"
#include "git/git_runner.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// What the Git Lens commands first ask of a project: that it lies in a repository, and which branch is
// checked out there.

namespace kestrow {

struct ProjectRepository {
    // The project folder, canonical.
    std::filesystem::path root;
    // The repository's top level, canonical; the project folder or a folder above it.
    std::filesystem::path top_level;
    // For the looks at its work tree.
    RepositoryDrivers drivers;
};

// The answer for a repository whose configuration moves its work tree away from the folder that holds its
// .git (core.worktree): git would read and write files there, outside the folder the user chose.
inline constexpr std::string_view work_tree_elsewhere
    = "The repository's work tree is set outside the folder that holds it (core.worktree)";

// The repository that holds the project folder `root` (canonical), or none outside git. Its configuration is
// read first (read_repository_config), as any run of git in it reads that configuration and could wait on a
// file it names. The error is that of read_repository_config, or work_tree_elsewhere.
std::expected<std::optional<ProjectRepository>, std::string> find_project_repository(
    std::filesystem::path const& root);

// The project folder `root_path` (as the page sent it) and the repository that holds it. The error is that of
// an unusable root, "Project is not a git repository", or that of find_project_repository.
std::expected<ProjectRepository, std::string> open_project_repository(std::string const& root_path);

// The commit checked out in `directory`, abbreviated as git abbreviates it; none before the first commit, or
// when git fails.
std::optional<std::string> abbreviated_head(std::filesystem::path const& directory);

// The branch checked out in `directory`, or with a detached HEAD its abbreviated commit; none before the
// first commit of a repository whose branch git cannot name, or when git fails.
std::optional<std::string> current_branch_or_head(std::filesystem::path const& directory);

// Runs an operation the user started in `directory` and answers how it went; the error is a start failure.
std::expected<CommandResult, std::string> run_git_operation(
    std::filesystem::path const& directory, GitArgs const& args);

} // namespace kestrow
