#include "git/working_changes.h"

#include "base/text.h"
#include "git/git_runner.h"
#include "git/record_fields.h"

#include <limits>

namespace kestrow {

namespace {

    void add_pathspec(GitArgs& args, std::optional<std::string> const& pathspec)
    {
        if (!pathspec)
            return;
        args.push_back("--");
        args.push_back(*pathspec);
    }

} // namespace

std::vector<StatusEntry> parse_status(std::string_view output)
{
    std::vector<StatusEntry> entries;
    while (!output.empty()) {
        auto field = take_field(output, '\0');
        if (field.size() < 4)
            continue;
        auto letters = field.substr(0, 2);
        StatusEntry entry {
            .status = std::string(trim_whitespace(letters)),
            .path = std::string(field.substr(3)),
        };
        // A rename or a copy carries its source as the next field.
        if (letters.find_first_of("RC") != std::string_view::npos) {
            auto source = take_field(output, '\0');
            if (entry.status.find('R') != std::string::npos)
                entry.old_path = std::string(source);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::unordered_map<std::string, LineCounts> parse_numstat(std::string_view output)
{
    std::unordered_map<std::string, LineCounts> counts;
    while (!output.empty()) {
        auto record = take_field(output, '\0');
        auto added = take_field(record, '\t');
        auto deleted = take_field(record, '\t');
        LineCounts line_counts {
            .additions = count_or_zero(added),
            .deletions = count_or_zero(deleted),
            .is_binary = added == "-" && deleted == "-",
        };
        auto path = record;
        // A rename leaves the path empty and gives its source and destination as the next two fields.
        if (path.empty()) {
            take_field(output, '\0');
            path = take_field(output, '\0');
        }
        counts.try_emplace(std::string(path), line_counts);
    }
    return counts;
}

std::expected<std::vector<StatusEntry>, std::string> load_status(std::filesystem::path const& git_root,
    std::optional<std::string> const& pathspec, RepositoryDrivers const& drivers)
{
    // The porcelain format ignores status.branch, status.short and colour settings; -z keeps core.quotePath
    // from quoting names and writes a rename's two paths as separate fields.
    GitArgs args {"status", "--porcelain", "-z", "--untracked-files=all", std::string(submodules_by_commit)};
    add_pathspec(args, pathspec);
    auto run = git_output(git_root, args, drivers);
    if (!run)
        return std::unexpected(std::move(run.error()));
    if (!run->succeeded()) {
        auto error = std::string(trim_whitespace(utf8_lossy(run->err)));
        return std::unexpected(error.empty() ? "Git status failed" : std::move(error));
    }
    return parse_status(run->out);
}

std::unordered_map<std::string, LineCounts> load_line_counts(std::filesystem::path const& git_root,
    std::optional<std::string> const& pathspec, RepositoryDrivers const& drivers)
{
    // Without rename detection a renamed file counts as wholly added under its new name, as a diff of that
    // name alone would count it.
    GitArgs args {"diff", "--numstat", "-z", "--no-renames", std::string(submodules_by_commit), "HEAD"};
    add_pathspec(args, pathspec);
    auto run = git_output(git_root, args, drivers);
    if (!run || !run->succeeded())
        return {};
    return parse_numstat(run->out);
}

} // namespace kestrow
