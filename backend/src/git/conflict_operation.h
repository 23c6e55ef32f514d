#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

// What stopped on the conflicts of a repository. The index's stage 2 and 3 mean different things in each:
// in a merge or a cherry-pick stage 2 is the branch checked out and 3 what comes in, while a rebase replays
// the user's own commits onto the upstream, so stage 2 holds the upstream and 3 the user's commit.

namespace kestrow {

enum class ConflictOperation : std::uint8_t {
    // Nothing git records as stopped (conflicts left by a stash or a patch, say).
    None,
    Merge,
    Rebase,
    CherryPick,
    Revert,
};

// The operation in progress in the work tree at `top_level`, read from the state git keeps in its git folder
// (the folder of that work tree, for a linked one).
ConflictOperation conflict_operation(std::filesystem::path const& top_level);

// "none", "merge", "rebase", "cherry-pick" or "revert".
std::string_view conflict_operation_name(ConflictOperation operation);

// The command: the name of the operation in progress in the repository of the project folder `root_path`.
std::expected<std::string, std::string> git_lens_in_progress(std::string root_path);

} // namespace kestrow
