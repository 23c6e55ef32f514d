#pragma once

#include "skills/skill_contents.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

namespace kestrow {

enum class Placement : std::uint8_t {
    Placed,
    // Something reached the destination first; nothing of ours is left anywhere.
    DestinationTaken,
};

// Places `skill` at `destination`, which must not exist yet, all at once: it is written into a new staging
// folder in `staging_parent` (on the same file system, and not where agents look for skills) and renamed into
// place without replacing anything, so the destination never holds part of a skill. Every file reaches the
// disk before the rename. Each folder and file gets the mode the skill gives it (see ModeSource); until the
// skill is in place those are narrowed by the umask, so nothing is ever more open than it ends. A failure
// before the rename removes the staging folder; every failure answers its display text.
std::expected<Placement, std::string> place_skill_folder(SkillContents const& skill,
    std::filesystem::path const& staging_parent, std::filesystem::path const& destination);

} // namespace kestrow
