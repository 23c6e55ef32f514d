#include "git/summary.h"

#include "base/json_values.h"
#include "git/git_runner.h"
#include "git/record_fields.h"
#include "git/repository.h"
#include "git/working_changes.h"
#include "project_files/paths.h"
#include "project_files/project_root.h"

namespace kestrow {

namespace {

    std::string repo_name_of(std::filesystem::path const& folder)
    {
        auto name = path_text(folder.filename());
        return name.empty() ? "Repository" : name;
    }

    // Porcelain entries rather than lines of the short format: status.branch and status.showStash add lines
    // of their own there.
    std::uint32_t dirty_entries(ProjectRepository const& repository)
    {
        auto entries = load_status(repository.top_level, std::nullopt, repository.drivers);
        return entries ? static_cast<std::uint32_t>(entries->size()) : 0;
    }

} // namespace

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

std::pair<std::uint32_t, std::uint32_t> parse_behind_ahead(std::string_view text)
{
    auto pieces = split_at_blanks(text);
    auto piece
        = [&](std::size_t index) { return index < pieces.size() ? pieces[index] : std::string_view(); };
    return {count_or_zero(piece(0)), count_or_zero(piece(1))};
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
    if (!*repository) {
        summary.repo_name = repo_name_of(*root);
        return summary;
    }
    auto const& top_level = (*repository)->top_level;
    summary.git_root = path_text(top_level);
    summary.repo_name = repo_name_of(top_level);
    summary.is_git_repo = true;

    auto lookup = [&](GitArgs args) { return git_stdout_if_success(*root, args); };
    std::tie(summary.behind, summary.ahead)
        = parse_behind_ahead(lookup({"rev-list", "--left-right", "--count", "@{u}...HEAD"}).value_or(""));
    summary.dirty_count = dirty_entries(**repository);
    summary.branch = current_branch_or_head(*root);
    summary.upstream = lookup({"rev-parse", "--abbrev-ref", "--symbolic-full-name", "@{u}"});
    summary.head = lookup({"rev-parse", "--short", "HEAD"});
    summary.author_name = lookup({"config", "user.name"});
    return summary;
}

} // namespace kestrow
