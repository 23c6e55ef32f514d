#pragma once

#include "git/git_runner.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the app reads of a repository's own configuration (its local and worktree files and every file they
// include) before git looks at the repository: a repository that arrives as an archive brings that
// configuration along. git itself never follows the includes here; the app follows them, so that no file they
// name is opened before it is known to be one git can read.

namespace kestrow {

// One entry of `git config --no-includes --show-scope --show-origin -z --get-regexp` output.
struct ConfigEntry {
    // "local", "worktree", "global", "system" or "command" (a file given with --file).
    std::string scope;
    // Where the entry is written, as git prints it: "file:" and the file's path, relative to the folder git
    // works in for a repository's own files.
    std::string origin;
    // "section.name.variable", with the section and variable in lower case.
    std::string key;
    // None for a key written without "=", which git reads as true.
    std::optional<std::string> value;
};

// The entries of a listing; a cut last entry is dropped.
std::vector<ConfigEntry> parse_config_listing(std::string_view listing);

// The filter and diff drivers that `entries` name, as options that switch each one off for a run.
RepositoryDrivers drivers_switched_off(std::span<ConfigEntry const> entries);

// Reads the configuration of the repository that holds `directory` (a project folder) and answers the drivers
// it names. It is refused when it names, as a file to include or as an excludes, attributes or mailmap file,
// anything that is not a regular file or a folder: git would wait without end to open a FIFO, and read a
// device without end. A folder outside any repository has no configuration of its own and no drivers. The
// error is that refusal, or git's message when the configuration cannot be read.
std::expected<RepositoryDrivers, std::string> read_repository_config(std::filesystem::path const& directory);

} // namespace kestrow
