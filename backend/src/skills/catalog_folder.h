#pragma once

#include "skills/skill_contents.h"

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrow {

// The skills of a catalogue folder on disk (a canonical path): each sub-folder, links to folders included,
// that holds a regular SKILL.md of its own (a link in its place does not count, as it would not be copied),
// in the order of the folders' bytes. Errors are display texts.
std::expected<std::vector<CatalogEntry>, std::string> folder_catalog_entries(
    std::filesystem::path const& folder);

// The skill `id` of the catalogue folder, read whole. A skill folder that resolves outside the catalogue (or
// to the catalogue itself) is "Selected skill is invalid"; a failure to read any of it is its display text.
std::expected<SkillContents, std::string> read_folder_skill(
    std::filesystem::path const& folder, std::string const& id);

} // namespace kestrow
