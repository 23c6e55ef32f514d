#pragma once

#include "core/command_result.h"
#include "git/git_runner.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

// What the Git Lens commands first ask of a project: that it lies in a repository, and which branch is
// checked out there.

namespace kestrow {

struct ProjectRepository {
    // The project folder, canonical.
    std::filesystem::path root;
    // The repository's top level, canonical; the project folder or a folder above it.
    std::filesystem::path top_level;
};

// The project folder `root_path` (as the page sent it) and the repository that holds it. The error is that of
// an unusable root, or "Project is not a git repository".
std::expected<ProjectRepository, std::string> open_project_repository(std::string const& root_path);

// The branch checked out in `directory`, or with a detached HEAD its abbreviated commit; none before the
// first commit of a repository whose branch git cannot name, or when git fails.
std::optional<std::string> current_branch_or_head(std::filesystem::path const& directory);

// Runs an operation the user started in `directory` and answers how it went; the error is a start failure.
std::expected<CommandResult, std::string> run_git_operation(
    std::filesystem::path const& directory, GitArgs const& args);

} // namespace kestrow
