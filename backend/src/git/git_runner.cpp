#include "git/git_runner.h"

#include "base/text.h"
#include "git/repository.h"
#include "project_files/paths.h"

#include <fmt/format.h>
#include <limits>

namespace kestrow {

namespace {

    std::vector<EnvironmentChange> git_environment()
    {
        return {
            // A remote that wants credentials fails at once instead of waiting on a terminal nobody sees.
            {"GIT_TERMINAL_PROMPT", "0"},
            {"GIT_EDITOR", "true"},
            {"GIT_MERGE_AUTOEDIT", "no"},
            // Set when the app itself was started from inside git (a hook, `git exec`); left in place they
            // would point every run at that repository instead of the project.
            {"GIT_DIR", std::nullopt},
            {"GIT_WORK_TREE", std::nullopt},
            {"GIT_INDEX_FILE", std::nullopt},
        };
    }

    // Where the top level ends in git's two lines "TOP\nGIT_DIR". Either path may hold a line feed of its
    // own: then the top level is the part that the folder git ran in, `inside`, starts with (or is).
    std::optional<std::size_t> top_level_length(std::string_view lines, std::string_view inside)
    {
        auto first = lines.find('\n');
        if (first == std::string_view::npos)
            return std::nullopt;
        if (lines.find('\n', first + 1) == std::string_view::npos)
            return first;
        for (auto end = first; end != std::string_view::npos; end = lines.find('\n', end + 1)) {
            auto top = lines.substr(0, end);
            if (inside.starts_with(top)
                && (inside.size() == top.size() || top.ends_with('/') || inside[top.size()] == '/'))
                return end;
        }
        return std::nullopt;
    }

    std::string decoded_and_trimmed(std::string_view bytes)
    {
        return std::string(trim_whitespace(utf8_lossy(bytes)));
    }

    struct GitRun {
        GitRole role;
        RepositoryDrivers const* drivers = nullptr;
        std::size_t output_limit = std::numeric_limits<std::size_t>::max();
    };

    std::expected<ProcessOutput, std::string> start_git(
        std::filesystem::path const& directory, GitArgs const& args, GitRun const& run)
    {
        std::vector<std::string> argv {"git"};
        auto environment = git_environment();
        switch (run.role) {
        case GitRole::Query:
            // No hooks either: "git diff" still writes a refreshed index, which starts post-index-change.
            argv.insert(argv.end(),
                {"-c", "core.fsmonitor=false", "-c", "core.hooksPath=/dev/null", "--no-optional-locks",
                    "--literal-pathspecs"});
            break;
        case GitRole::Operation:
            break;
        }
        if (run.drivers) {
            argv.insert(argv.end(), run.drivers->switched_off.begin(), run.drivers->switched_off.end());
            environment.push_back({std::string(switched_off_variable), ""});
        }
        argv.insert(argv.end(), args.begin(), args.end());
        auto time_limit = run.role == GitRole::Query ? std::chrono::milliseconds(git_look_time_limit)
                                                     : std::chrono::milliseconds(git_time_limit);
        auto output = run_process(ProcessRequest {
            .argv = std::move(argv),
            .working_dir = directory,
            .environment = std::move(environment),
            .timeout = time_limit,
            .output_limit = run.output_limit,
        });
        // An operation's own answer says that it was stopped (see command_result_from).
        if (output && output->stopped == StopCause::Timeout && run.role == GitRole::Query)
            return std::unexpected(std::string(look_stopped_text));
        return output;
    }

} // namespace

std::expected<ProcessOutput, std::string> git_output(
    std::filesystem::path const& directory, GitArgs const& args, GitRole role)
{
    return start_git(directory, args, {.role = role});
}

std::expected<ProcessOutput, std::string> git_output(
    std::filesystem::path const& directory, GitArgs const& args, RepositoryDrivers const& drivers)
{
    return start_git(directory, args, {.role = GitRole::Query, .drivers = &drivers});
}

std::expected<ProcessOutput, std::string> git_blob_output(
    std::filesystem::path const& directory, std::string const& object, std::size_t limit)
{
    return start_git(
        directory, {"cat-file", "blob", object}, {.role = GitRole::Query, .output_limit = limit});
}

std::optional<GitPlaces> find_git_places(std::filesystem::path const& directory)
{
    auto inside = canonical_path(directory);
    if (!inside)
        return std::nullopt;
    auto run = git_output(directory, {"rev-parse", "--show-toplevel", "--absolute-git-dir"}, GitRole::Query);
    if (!run || !run->succeeded() || !run->out.ends_with('\n'))
        return std::nullopt;
    std::string_view lines = run->out;
    lines.remove_suffix(1);
    auto top_level_end = top_level_length(lines, inside->native());
    if (!top_level_end)
        return std::nullopt;
    auto top_level = canonical_path(std::string(lines.substr(0, *top_level_end)));
    auto git_dir = canonical_path(std::string(lines.substr(*top_level_end + 1)));
    if (!top_level || !git_dir)
        return std::nullopt;
    return GitPlaces {.top_level = std::move(*top_level), .git_dir = std::move(*git_dir)};
}

std::expected<std::string, std::string> git_stdout_or_error(
    std::filesystem::path const& directory, GitArgs const& args, std::string_view fallback)
{
    auto run = git_output(directory, args, GitRole::Query);
    if (!run)
        return std::unexpected(std::move(run.error()));
    if (run->succeeded())
        return decoded_and_trimmed(run->out);
    auto error = decoded_and_trimmed(run->err);
    return std::unexpected(error.empty() ? std::string(fallback) : std::move(error));
}

std::optional<std::string> git_stdout_if_success(std::filesystem::path const& directory, GitArgs const& args)
{
    auto run = git_output(directory, args, GitRole::Query);
    if (!run || !run->succeeded())
        return std::nullopt;
    auto text = decoded_and_trimmed(run->out);
    if (text.empty())
        return std::nullopt;
    return text;
}

std::expected<CommandResult, std::string> run_git_command(std::string const& root_path, GitArgs const& args)
{
    // The top level only proves that the project lies in a repository: git runs in the project folder.
    auto repository = open_project_repository(root_path);
    if (!repository)
        return std::unexpected(std::move(repository.error()));
    return run_git_operation(repository->root, args);
}

std::expected<void, std::string> validate_git_arg(std::string_view value, std::string_view label)
{
    auto invalid = [&] { return std::unexpected(fmt::format("Invalid {}", label)); };
    if (trim_whitespace(value).empty() || value.starts_with('-'))
        return invalid();
    for (std::size_t i = 0; i < value.size(); ++i) {
        auto byte = static_cast<unsigned char>(value[i]);
        // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
        bool c1_control = byte == 0xC2 && i + 1 < value.size()
            && static_cast<unsigned char>(value[i + 1]) >= 0x80
            && static_cast<unsigned char>(value[i + 1]) <= 0x9F;
        if (byte < 0x20 || byte == 0x7F || c1_control)
            return invalid();
    }
    return {};
}

std::string short_ref_name(std::string_view name)
{
    name = trim_whitespace(name);
    while (name.starts_with("refs/heads/"))
        name.remove_prefix(std::string_view("refs/heads/").size());
    while (name.starts_with("refs/remotes/"))
        name.remove_prefix(std::string_view("refs/remotes/").size());
    return std::string(name);
}

} // namespace kestrow
