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

// How long an operation the user started may take before its process group is stopped: long enough for a
// large fetch, short enough that a remote or a hook waiting for input cannot hold a project's commands
// forever.
inline constexpr auto git_time_limit = std::chrono::minutes(10);

// How long a look may take before its process group is stopped and it fails. git needs a few seconds at most
// for any of them in a large repository, and the limit leaves room for one read cold from a slow disk or on a
// machine under load; a look that runs longer waits on something that will not come (a FIFO in the work tree,
// a folder that does not answer), and would hold the project's panels and pile up processes as the page asks
// again.
inline constexpr auto git_look_time_limit = std::chrono::seconds(30);
inline constexpr std::string_view look_stopped_text = "git did not finish within 30 seconds and was stopped";
static_assert(git_look_time_limit == std::chrono::seconds(30), "look_stopped_text names the limit");

// A driver switched off for a look takes the value of this variable, which is empty: an empty program is no
// program, and an empty "required" is false. "--config-env" cuts at the last "=", where "-c" would cut a
// driver name holding "=" at its first.
inline constexpr std::string_view switched_off_variable = "KESTROW_GIT_SWITCHED_OFF";

// The filter and diff drivers that a repository's own configuration names (its local and worktree files and
// the files they include), as options that switch each one off for a run. A look that reads the work tree's
// files (status, diff) passes them, so that none of those programs starts: a repository that arrives as an
// archive brings its configuration along. Drivers of the user's global and system configuration stay in
// force. read_repository_config (git/repository_config.h) finds them.
struct RepositoryDrivers {
    GitArgs switched_off;
};

// Given to the looks that compare the work tree (status, diff): a submodule counts as changed when its
// checked-out commit is not the one recorded, and git never looks into its work tree, where the submodule's
// own configuration, its drivers among them, would be in force at any depth.
inline constexpr std::string_view submodules_by_commit = "--ignore-submodules=dirty";

// Where the repository that holds `directory` keeps its work tree and its git folder, both canonical.
struct GitPlaces {
    std::filesystem::path top_level;
    std::filesystem::path git_dir;
};

// The places of the repository that holds `directory`, from one run of git; none outside git, and also when
// git cannot be started, so a machine without git sees no repositories.
std::optional<GitPlaces> find_git_places(std::filesystem::path const& directory);

// Runs git in `directory`. The error is the text of a start failure, or for a look one stopped at its time
// limit; a finished run is returned whatever its exit code, with its output undecoded.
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
