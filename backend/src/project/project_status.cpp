/*
 * Builds the git status of a project folder and writes it as JSON. The folder is resolved first,
 * then its repository, and a path relative to the repository's top level narrows both git queries
 * to the project. The status entries decide which files appear; the line counts, loaded on another
 * thread, are only looked up by path to fill them in. The totals are summed from the finished
 * files. The two JSON forms, one a value and one text, must be kept in step by hand.
 */
#include "project/project_status.h"

#include "base/json_text.h"
#include "base/json_values.h"
#include "base/text.h"
#include "git/git_runner.h"
#include "git/repository.h"
#include "git/working_changes.h"
#include "project_files/file_text.h"
#include "project_files/paths.h"
#include "project_files/project_root.h"

#include <algorithm>
#include <future>
#include <limits>

namespace kestrow {

namespace {

    // The project folder as a pathspec: its part below the top level, or none when it is the top level.
    std::optional<std::string> project_pathspec(
        std::filesystem::path const& root, std::filesystem::path const& git_root)
    {
        // Both "not below" and "the same folder" end as no pathspec, which leaves the queries
        // unnarrowed. With the top level at /repo, a project at /repo/app gives "app", and one at
        // /repo gives none.
        auto below = path_below(git_root, root);
        if (!below || below->empty())
            return std::nullopt;
        return below;
    }

    // Consumes the entry's status but leaves its path intact, because the path is still needed to
    // find the file or its counts. A tracked file without an entry in the map keeps zero counts.
    FileChange file_change(StatusEntry&& entry, std::filesystem::path const& git_root,
        std::unordered_map<std::string, LineCounts> const& line_counts)
    {
        // The decoded paths are for the answer only. The lookups below use the raw bytes of
        // entry.path, since a replaced byte would no longer match the file's name or the map's
        // key.
        FileChange change {
            .path = utf8_lossy(entry.path),
            .old_path = entry.old_path ? std::optional(utf8_lossy(*entry.old_path)) : std::nullopt,
            .status = std::move(entry.status),
        };
        // Read from the change, as entry.status has been moved from by now.
        change.is_untracked = change.status == "??";
        if (change.is_untracked) {
            // An untracked file counts its lines as added, unless it is binary; one that cannot be read
            // counts none.
            auto file = git_root / entry.path;
            auto probe = probe_binary(file);
            // A failed probe leaves the file marked as not binary, so counting is still tried.
            change.is_binary = probe && probe->is_binary;
            if (!change.is_binary)
                change.additions = count_text_lines(file).value_or(0);
        } else if (auto counts = line_counts.find(entry.path); counts != line_counts.end()) {
            change.additions = counts->second.additions;
            change.deletions = counts->second.deletions;
            change.is_binary = counts->second.is_binary;
        }
        return change;
    }

    std::uint32_t saturating_add(std::uint32_t a, std::uint32_t b)
    {
        // Compares against the room left, because a + b itself could wrap. With a = 4294967290 the
        // room is 5, so adding 10 gives the maximum 4294967295, while adding 5 reaches it exactly.
        return b > std::numeric_limits<std::uint32_t>::max() - a ? std::numeric_limits<std::uint32_t>::max()
                                                                 : a + b;
    }

} // namespace

void to_json(nlohmann::ordered_json& json, FileChange const& change)
{
    json = nlohmann::ordered_json::object();
    json["path"] = change.path;
    json["oldPath"] = text_or_null(change.old_path);
    json["status"] = change.status;
    json["additions"] = change.additions;
    json["deletions"] = change.deletions;
    json["isUntracked"] = change.is_untracked;
    json["isBinary"] = change.is_binary;
}

void to_json(nlohmann::ordered_json& json, ProjectStatus const& status)
{
    // ordered_json keeps keys in the order they are inserted, so the order of these lines is the
    // order of the output.
    json = nlohmann::ordered_json::object();
    json["rootPath"] = status.root_path;
    json["gitRoot"] = text_or_null(status.git_root);
    json["isGitRepo"] = status.is_git_repo;
    json["branch"] = text_or_null(status.branch);
    json["upstream"] = text_or_null(status.upstream);
    // Each element is converted by the FileChange overload of to_json above.
    json["files"] = status.files;
    json["additions"] = status.additions;
    json["deletions"] = status.deletions;
}

// Keys and their order must match to_json above; the braces and commas are part of the literals,
// so a new field needs its own leading comma.
void write_json(std::string& out, FileChange const& change)
{
    out += R"({"path":)";
    append_json_string(out, change.path);
    out += R"(,"oldPath":)";
    append_json_string_or_null(out, change.old_path);
    out += R"(,"status":)";
    append_json_string(out, change.status);
    out += R"(,"additions":)";
    append_json_number(out, change.additions);
    out += R"(,"deletions":)";
    append_json_number(out, change.deletions);
    out += R"(,"isUntracked":)";
    append_json_bool(out, change.is_untracked);
    out += R"(,"isBinary":)";
    append_json_bool(out, change.is_binary);
    out += '}';
}

void write_json(std::string& out, ProjectStatus const& status)
{
    out += R"({"rootPath":)";
    append_json_string(out, status.root_path);
    out += R"(,"gitRoot":)";
    append_json_string_or_null(out, status.git_root);
    out += R"(,"isGitRepo":)";
    append_json_bool(out, status.is_git_repo);
    out += R"(,"branch":)";
    append_json_string_or_null(out, status.branch);
    out += R"(,"upstream":)";
    append_json_string_or_null(out, status.upstream);
    out += R"(,"files":)";
    append_json_array(out, status.files, [](std::string& text, FileChange const& change) { write_json(text, change); });
    out += R"(,"additions":)";
    append_json_number(out, status.additions);
    out += R"(,"deletions":)";
    append_json_number(out, status.deletions);
    out += '}';
}

std::expected<ProjectStatus, std::string> project_status(std::string root_path)
{
    auto root = canonical_project_dir(root_path);
    if (!root)
        return std::unexpected(std::move(root.error()));
    // Starts with no git root, no branch and no files, which is already the complete answer for a
    // folder outside git.
    ProjectStatus answer {.root_path = path_text(*root)};
    auto repository = find_project_repository(*root);
    if (!repository)
        return std::unexpected(std::move(repository.error()));
    // The outer result holds a failure of the search, the inner one whether a repository was
    // found.
    if (!*repository)
        return answer;
    auto const& git_root = (*repository)->top_level;
    auto const& drivers = (*repository)->drivers;
    auto pathspec = project_pathspec(*root, git_root);

    // The line counts go side by side with the status, which names the branch and its upstream.
    auto line_counts
        = std::async(std::launch::async, [&] { return load_line_counts(git_root, pathspec, drivers); });
    // Runs on this thread while the counts load. Both calls share the same root, pathspec and
    // drivers, which the other thread holds by reference, so these locals must outlive it.
    auto status = load_status(git_root, pathspec, drivers);
    // Collected before the status is checked, so the other thread has finished on either path.
    auto counts = line_counts.get();
    if (!status)
        return std::unexpected(std::move(status.error()));

    answer.git_root = path_text(git_root);
    answer.is_git_repo = true;
    // With a detached HEAD, its abbreviated commit.
    answer.branch = status->branch.branch ? std::move(status->branch.branch) : abbreviated_head(*root);
    answer.upstream = std::move(status->branch.upstream);
    for (auto& entry : status->entries) {
        auto change = file_change(std::move(entry), git_root, counts);
        // Totals stop at the 32-bit maximum instead of wrapping to a small number.
        answer.additions = saturating_add(answer.additions, change.additions);
        answer.deletions = saturating_add(answer.deletions, change.deletions);
        answer.files.push_back(std::move(change));
    }
    return answer;
}

} // namespace kestrow
