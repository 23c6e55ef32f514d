#include "git/merge_conflicts.h"

#include "base/json_values.h"
#include "base/text.h"
#include "git/conflict_operation.h"
#include "git/git_runner.h"
#include "git/record_fields.h"
#include "git/repository.h"
#include "platform/files.h"
#include "project_files/file_text.h"
#include "project_files/project_root.h"

#include <algorithm>
#include <fmt/format.h>

namespace kestrow {

namespace {

    // The project's repository and one of its files, given relative to the top level.
    struct ConflictFile {
        std::filesystem::path top_level;
        std::filesystem::path on_disk;
    };

    std::expected<ConflictFile, std::string> open_conflict_file(
        std::string const& root_path, std::string const& file_path)
    {
        auto repository = open_project_repository(root_path);
        if (!repository)
            return std::unexpected(std::move(repository.error()));
        auto on_disk = resolve_project_file(repository->top_level, file_path);
        if (!on_disk)
            return std::unexpected(std::move(on_disk.error()));
        return ConflictFile {.top_level = std::move(repository->top_level), .on_disk = std::move(*on_disk)};
    }

    // The blob at index stage `stage` of `path`, untrimmed and undecoded; none where git has no such stage. One larger than
    // the working copy may be is refused as that would be.
    std::expected<std::optional<std::string>, std::string> git_show_stage(
        std::filesystem::path const& top_level, int stage, std::string const& path)
    {
        auto run = git_blob_output(top_level, fmt::format(":{}:{}", stage, path), max_text_file_size);
        // A look that failed or was stopped is an error, not a side git does not have.
        if (!run)
            return std::unexpected(std::move(run.error()));
        if (run->stopped == StopCause::OutputLimit)
            return std::unexpected(std::string(file_too_large_text));
        if (!run->succeeded())
            return std::nullopt;
        return std::move(run->out);
    }

    std::optional<std::string> decoded(std::optional<std::string> const& bytes)
    {
        return bytes ? std::optional(utf8_lossy(*bytes)) : std::nullopt;
    }

    std::string_view format_name(StagesFormat format)
    {
        switch (format) {
        case StagesFormat::Text:
            return "text";
        case StagesFormat::Binary:
            return "binary";
        case StagesFormat::NotUtf8:
            return "not-utf8";
        }
        return "text";
    }

    // Runs `args` (a git command that takes the path after "--"); a failure is `failure` and git's message.
    std::expected<void, std::string> run_on_path(std::filesystem::path const& top_level, GitArgs args,
        std::string const& path, std::string_view failure)
    {
        // Paths are matched as written: a file named "*" or "-A" means that file alone.
        args.insert(args.begin(), "--literal-pathspecs");
        args.insert(args.end(), {"--", path});
        auto result = run_git_operation(top_level, args);
        if (!result)
            return std::unexpected(std::move(result.error()));
        if (!result->success)
            return std::unexpected(fmt::format("{}{}", failure, result->err));
        return {};
    }

    // Whether `path` is unmerged without a version at index stage `stage`: the side that stage stands for
    // deleted the file while the other changed it.
    bool deleted_by_side(std::filesystem::path const& top_level, std::uint8_t stage, std::string const& path)
    {
        auto run = git_output(top_level, {"ls-files", "--unmerged", "-z", "--", path}, GitRole::Query);
        if (!run || !run->succeeded())
            return false;
        // Each entry is "mode object stage", a tab and the path.
        bool unmerged = false;
        std::string_view rest = run->out;
        while (!rest.empty()) {
            auto entry = take_field(rest, '\0');
            auto tab = entry.find('\t');
            if (tab == std::string_view::npos || tab == 0 || entry.substr(tab + 1) != path)
                continue;
            if (entry[tab - 1] == static_cast<char>('0' + stage))
                return false;
            unmerged = true;
        }
        return unmerged;
    }

    std::expected<void, std::string> stage_path(
        std::filesystem::path const& top_level, std::string const& path)
    {
        return run_on_path(top_level, {"add"}, path, "Failed to run git add: ");
    }

} // namespace

void to_json(nlohmann::ordered_json& json, FileStages const& stages)
{
    json = nlohmann::ordered_json::object();
    json["base"] = text_or_null(stages.base);
    json["ours"] = text_or_null(stages.ours);
    json["theirs"] = text_or_null(stages.theirs);
    json["merged"] = stages.merged;
    json["format"] = format_name(stages.format);
}

std::vector<std::string> collect_conflicted_files(std::string_view output)
{
    std::vector<std::string> names;
    while (!output.empty()) {
        if (auto name = take_field(output, '\0'); !name.empty())
            names.push_back(utf8_lossy(name));
    }
    return names;
}

std::expected<std::vector<std::string>, std::string> git_lens_conflicted_files(std::string root_path)
{
    auto repository = open_project_repository(root_path);
    if (!repository)
        return std::unexpected(std::move(repository.error()));
    auto run = git_output(repository->top_level,
        {"diff", "--name-only", "-z", "--diff-filter=U", "--no-ext-diff", "--no-textconv",
            std::string(submodules_by_commit)},
        repository->drivers);
    if (!run)
        return std::unexpected(std::move(run.error()));
    // Whatever git printed counts, whatever its exit code.
    return collect_conflicted_files(run->out);
}

std::expected<FileStages, std::string> git_lens_file_stages(std::string root_path, std::string file_path)
{
    auto file = open_conflict_file(root_path, file_path);
    if (!file)
        return std::unexpected(std::move(file.error()));
    // Read undecoded: this text goes into the editor and is written back as the resolution, where a
    // replaced byte would be lost.
    auto merged = read_text_bytes(file->on_disk);
    if (!merged)
        return std::unexpected("Failed to read file from disk: " + merged.error());
    std::expected<std::optional<std::string>, std::string> stages[] = {
        git_show_stage(file->top_level, 1, file_path),
        git_show_stage(file->top_level, 2, file_path),
        git_show_stage(file->top_level, 3, file_path),
    };
    for (auto const& stage : stages) {
        if (!stage)
            return std::unexpected(stage.error());
    }
    auto is_binary = [](auto const& stage) { return *stage && looks_binary(**stage); };
    if (looks_binary(*merged) || std::ranges::any_of(stages, is_binary))
        return FileStages {.format = StagesFormat::Binary};
    if (!is_utf8(*merged))
        return FileStages {.format = StagesFormat::NotUtf8};
    return FileStages {
        .base = decoded(*stages[0]),
        .ours = decoded(*stages[1]),
        .theirs = decoded(*stages[2]),
        .merged = std::move(*merged),
    };
}

std::expected<void, std::string> git_lens_accept_version(
    std::string root_path, std::string file_path, std::uint8_t stage)
{
    auto file = open_conflict_file(root_path, file_path);
    if (!file)
        return std::unexpected(std::move(file.error()));
    if (stage != 2 && stage != 3)
        return std::unexpected("Stage must be 2 (ours) or 3 (theirs)");
    // A side that deleted the file has no version to check out: taking it removes the file, as git rm does,
    // which settles it too.
    if (deleted_by_side(file->top_level, stage, file_path))
        return run_on_path(file->top_level, {"rm", "--quiet"}, file_path, "Failed to checkout version: ");
    auto side = stage == 2 ? "--ours" : "--theirs";
    auto checked_out
        = run_on_path(file->top_level, {"checkout", side}, file_path, "Failed to checkout version: ");
    if (!checked_out)
        return checked_out;
    return stage_path(file->top_level, file_path);
}

std::expected<void, std::string> git_lens_resolve_conflict(
    std::string root_path, std::string file_path, std::string content)
{
    auto file = open_conflict_file(root_path, file_path);
    if (!file)
        return std::unexpected(std::move(file.error()));
    // The file keeps its mode, so git records no mode change along with the resolution.
    if (auto written = write_keeping_mode(file->on_disk, content); !written)
        return std::unexpected("Failed to write resolved file: " + written.error());
    return stage_path(file->top_level, file_path);
}

std::expected<CommandResult, std::string> git_lens_commit_merge(std::string root_path)
{
    auto repository = open_project_repository(root_path);
    if (!repository)
        return std::unexpected(std::move(repository.error()));
    auto const& top_level = repository->top_level;
    // During a rebase a commit would leave the rebase stopped where it is.
    if (conflict_operation(top_level) == ConflictOperation::Rebase)
        return run_git_operation(top_level, {"rebase", "--continue"});
    // The message git prepared lists the conflicts on comment lines, which git's editor would strip: the
    // commit strips them as that editor's default does, without starting one.
    return run_git_operation(top_level, {"commit", "--no-edit", "--cleanup=strip"});
}

} // namespace kestrow
