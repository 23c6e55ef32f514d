#pragma once

#include "core/command_result.h"
#include "platform/process_runner.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The one way the backend runs git. Every run gets a fixed environment (no prompt, no editor, no repository
// chosen by the app's own environment) and a time limit, and reads what git prints as raw bytes; outside
// input is passed as whole arguments, after "--" where it is a path.

namespace kestrow {

// Each element is passed to git as exactly one argument.
using GitArgs = std::vector<std::string>;

// Who a run of git is for, which decides what the repository's own configuration may make it do.
enum class GitRole : std::uint8_t {
    // A look the app takes on its own (status, diff, log, listings, rev-parse, file contents): the
    // repository's configuration cannot make it start a program (core.fsmonitor is off, no hook runs; a look
    // that reads the work tree's files also switches off the repository's drivers, see RepositoryDrivers), it
    // takes no optional lock that the user's own git commands could run into, and paths are matched
    // literally.
    Query,
    // An operation the user started (fetch, pull, push, merge, checkout, commit, add): hooks and helpers run
    // as git users expect. A caller that passes paths puts "--literal-pathspecs" first and the paths after
    // "--".
    Operation,
};

// How long any run of git may take before its process group is stopped: long enough for a large fetch,
// short enough that a remote or a hook waiting for input cannot hold a project's commands forever.
inline constexpr auto git_time_limit = std::chrono::minutes(10);

// The filter and diff drivers that a repository's own configuration names (its local and worktree files and
// the files they include), as options that switch each one off for a run. A look that reads the work tree's
// files (status, diff) passes them, so that none of those programs starts: a repository that arrives as an
// archive brings its configuration along. Drivers of the user's global and system configuration stay in
// force.
struct RepositoryDrivers {
    GitArgs switched_off;
};

// The drivers that `git config --show-scope --name-only -z --get-regexp` lists (a scope and a key, each ended
// by NUL) from the repository's own scopes.
RepositoryDrivers parse_repository_drivers(std::string_view listing);

// Reads the drivers configured for the repository that holds `directory`; `git config` only prints what the
// files say. Read once for a look whose git runs all need them. The error is git's message when the
// configuration cannot be read.
std::expected<RepositoryDrivers, std::string> read_repository_drivers(std::filesystem::path const& directory);

// The canonical top level of the repository that holds `directory`, or none: outside git, and also when git
// cannot be started, so a machine without git sees no repositories.
std::optional<std::filesystem::path> find_git_root(std::filesystem::path const& directory);

// Runs git in `directory`. The error is the text of a start failure; a finished run is returned whatever its
// exit code, with its output undecoded.
std::expected<ProcessOutput, std::string> git_output(
    std::filesystem::path const& directory, GitArgs const& args, GitRole role);

// A look at the work tree's files: a Query run with the repository's own drivers switched off.
std::expected<ProcessOutput, std::string> git_output(
    std::filesystem::path const& directory, GitArgs const& args, RepositoryDrivers const& drivers);

// A look at one blob ("HEAD:path", ":2:path"), which may be as large as any file a repository holds: git is
// stopped once it has printed more than `limit` bytes, and the run's `stopped` says so.
std::expected<ProcessOutput, std::string> git_blob_output(
    std::filesystem::path const& directory, std::string const& object, std::size_t limit);

// For the app's listings: git's standard output decoded and trimmed when it succeeds; otherwise its trimmed
// standard error, or `fallback` when that is empty, or the start failure.
std::expected<std::string, std::string> git_stdout_or_error(
    std::filesystem::path const& directory, GitArgs const& args, std::string_view fallback);

// For single-value lookups, where a missing value is normal: git's standard output decoded and trimmed, or
// none when git cannot start, fails, or prints nothing but white space.
std::optional<std::string> git_stdout_if_success(std::filesystem::path const& directory, GitArgs const& args);

// Runs an operation the user started in the project folder `root_path` (as the page sent it), which must lie
// in a repository. A git failure is a CommandResult with `success` false; the error is an unusable root,
// "Project is not a git repository", or a start failure.
std::expected<CommandResult, std::string> run_git_command(std::string const& root_path, GitArgs const& args);

// Refuses a branch name or commit hash git could misread with "Invalid " and `label`: one that is blank,
// begins with "-", or holds a control character (U+0000 to U+001F, U+007F to U+009F).
std::expected<void, std::string> validate_git_arg(std::string_view value, std::string_view label);

// `name` trimmed, without its "refs/heads/" and then its "refs/remotes/" prefixes, each removed as often as
// it repeats.
std::string short_ref_name(std::string_view name);

} // namespace kestrow
