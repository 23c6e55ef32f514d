#pragma once

#include "core/command_result.h"

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The conflict resolver's commands. They run git in the repository's top level, where the conflicted paths
// that git lists are relative to, and resolve each path below it, refusing one that leads out.

namespace kestrow {

// Whether a conflicted file can be settled in the editor, whose text is written back whole.
enum class StagesFormat : std::uint8_t {
    Text,
    // A version or the working copy is binary by git's test.
    Binary,
    // The working copy is text but not UTF-8: written back from the editor, its bytes would change.
    NotUtf8,
};

// One conflicted file: its three index versions as stored (null where git has none) and its working copy.
// A file in any format but text carries no texts (all null, `merged` empty): only one side can be taken
// whole.
struct FileStages {
    std::optional<std::string> base;
    std::optional<std::string> ours;
    std::optional<std::string> theirs;
    std::string merged;
    StagesFormat format = StagesFormat::Text;
};

void to_json(nlohmann::ordered_json& json, FileStages const& stages);

// The names of `git diff --name-only -z` output, whole: with -z git neither quotes nor escapes them.
std::vector<std::string> collect_conflicted_files(std::string_view output);

std::expected<std::vector<std::string>, std::string> git_lens_conflicted_files(std::string root_path);
std::expected<FileStages, std::string> git_lens_file_stages(std::string root_path, std::string file_path);

// Settles a file by taking our (2) or their (3) side whole, and stages it.
std::expected<void, std::string> git_lens_accept_version(
    std::string root_path, std::string file_path, std::uint8_t stage);

// Settles a file with the text the user wrote, and stages it.
std::expected<void, std::string> git_lens_resolve_conflict(
    std::string root_path, std::string file_path, std::string content);

// Finishes what stopped on the conflicts: continues a rebase, otherwise commits the merge (or pick) with the
// message git prepared.
std::expected<CommandResult, std::string> git_lens_commit_merge(std::string root_path);

} // namespace kestrow
