/*
 * Builds the header of the Git Lens panel for a project folder and turns it into JSON. One
 * GitSummary is filled in stages: the folder, its repository, a single status run for branch,
 * upstream and counts, then separate runs for what status does not give. An unusable folder or a
 * refused repository ends in an error, but a failed status still yields a summary.
 */
#include "git/summary.h"

#include "base/json_values.h"
#include "git/git_runner.h"
#include "git/repository.h"
#include "git/working_changes.h"
#include "project_files/paths.h"
#include "project_files/project_root.h"

namespace kestrow {

namespace {

    std::string repo_name_of(std::filesystem::path const& folder)
    {
        // The root folder "/" has an empty filename and gets the fallback; /home/site gives
        // "site".
        auto name = path_text(folder.filename());
        return name.empty() ? "Repository" : name;
    }

} // namespace

// nlohmann finds this by argument-dependent lookup, so it must stay in the namespace of
// GitSummary.
void to_json(nlohmann::ordered_json& json, GitSummary const& summary)
{
    json = nlohmann::ordered_json::object();
    json["rootPath"] = summary.root_path;
    json["gitRoot"] = text_or_null(summary.git_root);
    json["repoName"] = summary.repo_name;
    json["isGitRepo"] = summary.is_git_repo;
    json["branch"] = text_or_null(summary.branch);
    json["upstream"] = text_or_null(summary.upstream);
    json["head"] = text_or_null(summary.head);
    json["authorName"] = text_or_null(summary.author_name);
    json["ahead"] = summary.ahead;
    json["behind"] = summary.behind;
    json["dirtyCount"] = summary.dirty_count;
}

std::expected<GitSummary, std::string> git_lens_summary(std::string root_path)
{
    auto root = canonical_project_dir(root_path);
    if (!root)
        return std::unexpected(std::move(root.error()));
    GitSummary summary {.root_path = path_text(*root)};
    auto repository = find_project_repository(*root);
    if (!repository)
        return std::unexpected(std::move(repository.error()));
    // Returns with is_git_repo false, the optional fields empty and the counts 0.
    if (!*repository) {
        summary.repo_name = repo_name_of(*root);
        return summary;
    }
    // Status runs from here without a pathspec, so for a project at /repo/app a change in
    // /repo/docs counts too.
    auto const& top_level = (*repository)->top_level;
    summary.git_root = path_text(top_level);
    summary.repo_name = repo_name_of(top_level);
    summary.is_git_repo = true;

    // The branch, its upstream and the counts come with the changes, from one run of git; porcelain entries
    // rather than lines of the short format, where status.showStash adds lines of its own.
    auto status = load_status(top_level, std::nullopt, (*repository)->drivers);
    summary.head = abbreviated_head(*root);
    if (status) {
        // A rename counts once, as parse_status folds its two paths into one entry.
        summary.dirty_count = static_cast<std::uint32_t>(status->entries.size());
        // "HEAD (no branch)" leaves the parsed branch empty, so head, which must be set by now,
        // stands in. Before the first commit it is the other way round: a branch name but no head.
        summary.branch = status->branch.branch ? std::move(status->branch.branch) : summary.head;
        summary.upstream = std::move(status->branch.upstream);
        summary.ahead = status->branch.ahead;
        summary.behind = status->branch.behind;
    } else {
        // Upstream stays empty and the counts stay 0 on this path.
        summary.branch = current_branch_or_head(*root);
    }
    summary.author_name = git_stdout_if_success(*root, {"config", "user.name"});
    return summary;
}

} // namespace kestrow
