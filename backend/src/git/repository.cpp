#include "git/repository.h"

#include "project/project_root.h"

namespace kestrow {

std::expected<ProjectRepository, std::string> open_project_repository(std::string const& root_path)
{
    auto root = canonical_project_dir(root_path);
    if (!root)
        return std::unexpected(std::move(root.error()));
    auto top_level = find_git_root(*root);
    if (!top_level)
        return std::unexpected("Project is not a git repository");
    return ProjectRepository {.root = std::move(*root), .top_level = std::move(*top_level)};
}

std::optional<std::string> current_branch_or_head(std::filesystem::path const& directory)
{
    if (auto branch = git_stdout_if_success(directory, {"branch", "--show-current"}))
        return branch;
    return git_stdout_if_success(directory, {"rev-parse", "--short", "HEAD"});
}

std::expected<CommandResult, std::string> run_git_operation(
    std::filesystem::path const& directory, GitArgs const& args)
{
    auto run = git_output(directory, args, GitRole::Operation);
    if (!run)
        return std::unexpected(std::move(run.error()));
    return command_result_from(*run);
}

} // namespace kestrow
