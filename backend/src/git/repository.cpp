/*
 * Finds the repository that holds a project folder and runs small git lookups or a user's
 * operation in a folder. A repository is handed out once its configuration has been read and its
 * top level has been matched against the git folder, and it carries the switched-off drivers for
 * later looks. The lookups answer none when git fails, while an operation keeps a failed exit as a
 * result.
 */
#include "git/repository.h"

#include "base/text.h"
#include "git/repository_config.h"
#include "project_files/file_text.h"
#include "project_files/paths.h"
#include "project_files/project_root.h"

namespace kestrow {

namespace {

    // Whether `top_level` holds the repository's .git: the git folder `git_dir` itself, or a file that names
    // it ("gitdir: path"), as a linked worktree and a submodule have.
    bool holds_git_dir(std::filesystem::path const& top_level, std::filesystem::path const& git_dir)
    {
        auto dot_git = top_level / ".git";
        // Settles the ordinary clone, where .git is the folder itself; a worktree or submodule
        // goes on to the file.
        if (canonical_path(dot_git) == git_dir)
            return true;
        auto text = read_text_lossy(dot_git);
        if (!text)
            return false;
        // git ends the file with a line feed, which would otherwise become part of the path and
        // spoil the comparison.
        auto named = trim_whitespace(*text);
        constexpr std::string_view prefix = "gitdir: ";
        if (!named.starts_with(prefix))
            return false;
        named.remove_prefix(prefix.size());
        // A relative name counts from top_level: "../.git/modules/lib" in /p/lib leads to
        // /p/.git/modules/lib. An absolute name replaces top_level in the join.
        return canonical_path(top_level / std::filesystem::path(std::string(named))) == git_dir;
    }

} // namespace

std::expected<std::optional<ProjectRepository>, std::string> find_project_repository(
    std::filesystem::path const& root)
{
    auto drivers = read_repository_config(root);
    if (!drivers)
        return std::unexpected(std::move(drivers.error()));
    auto places = find_git_places(root);
    if (!places)
        return std::nullopt;
    // Must come before top_level is moved into the result below.
    if (!holds_git_dir(places->top_level, places->git_dir))
        return std::unexpected(std::string(work_tree_elsewhere));
    return ProjectRepository {
        .root = root,
        .top_level = std::move(places->top_level),
        .drivers = std::move(*drivers),
    };
}

std::expected<ProjectRepository, std::string> open_project_repository(std::string const& root_path)
{
    auto root = canonical_project_dir(root_path);
    if (!root)
        return std::unexpected(std::move(root.error()));
    auto repository = find_project_repository(*root);
    if (!repository)
        return std::unexpected(std::move(repository.error()));
    // The outer layer holds a failure, the inner one "no repository"; callers of this function
    // need one, so both become errors.
    if (!*repository)
        return std::unexpected("Project is not a git repository");
    return std::move(**repository);
}

std::optional<std::string> abbreviated_head(std::filesystem::path const& directory)
{
    return git_stdout_if_success(directory, {"rev-parse", "--short", "HEAD"});
}

std::optional<std::string> current_branch_or_head(std::filesystem::path const& directory)
{
    // With a detached HEAD git prints nothing here and still exits with 0, so the fallback relies
    // on empty output counting as none.
    if (auto branch = git_stdout_if_success(directory, {"branch", "--show-current"}))
        return branch;
    return abbreviated_head(directory);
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
