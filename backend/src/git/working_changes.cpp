#include "git/working_changes.h"

#include "base/text.h"
#include "git/git_runner.h"
#include "git/record_fields.h"

#include <algorithm>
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

BranchState parse_branch_line(std::string_view line)
{
    BranchState state;
    constexpr std::string_view unborn = "No commits yet on ";
    if (line.starts_with(unborn))
        line.remove_prefix(unborn.size());
    if (line == "HEAD (no branch)")
        return state;
    auto name_end = std::min(line.find("..."), line.find(' '));
    state.branch = std::string(line.substr(0, name_end));
    if (name_end == std::string_view::npos || line.substr(name_end, 3) != "...")
        return state;
    line.remove_prefix(name_end + 3);
    auto upstream = take_field(line, ' ');
    if (line == "[gone]")
        return state;
    state.upstream = std::string(upstream);
    // "[ahead 1]", "[behind 2]" or "[ahead 1, behind 2]".
    if (!line.starts_with('[') || !line.ends_with(']'))
        return state;
    line = line.substr(1, line.size() - 2);
    while (!line.empty()) {
        auto part = trim_whitespace(take_field(line, ','));
        auto word = take_field(part, ' ');
        if (word == "ahead")
            state.ahead = count_or_zero(part);
        else if (word == "behind")
            state.behind = count_or_zero(part);
    }
    return state;
}

WorkingStatus parse_status(std::string_view output)
{
    WorkingStatus status;
    constexpr std::string_view branch_line = "## ";
    if (output.starts_with(branch_line)) {
        output.remove_prefix(branch_line.size());
        status.branch = parse_branch_line(take_field(output, '\0'));
    }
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
        status.entries.push_back(std::move(entry));
    }
    return status;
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

std::expected<WorkingStatus, std::string> load_status(std::filesystem::path const& git_root,
    std::optional<std::string> const& pathspec, RepositoryDrivers const& drivers)
{
    // The porcelain format ignores status.short and colour settings and writes its branch line untranslated;
    // -z keeps core.quotePath from quoting names and writes a rename's two paths as separate fields.
    // --ahead-behind counts the commits even where status.aheadBehind would only say that they differ.
    GitArgs args {"status", "--porcelain", "--branch", "--ahead-behind", "-z", "--untracked-files=all",
        std::string(submodules_by_commit)};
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
