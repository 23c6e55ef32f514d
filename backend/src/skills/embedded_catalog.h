#pragma once

#include "assets/embedded_assets.h"
#include "skills/skill_contents.h"

#include <expected>
#include <string>
#include <vector>

namespace kestrow {

// The skills folder of the source tree as the build packed it into the program; null when the packed copy
// cannot be read.
EmbeddedAssets const* built_in_skills();

// The skills of a packed catalogue: each top-level folder with a SKILL.md, in the order of the ids' bytes.
std::expected<std::vector<CatalogEntry>, std::string> embedded_catalog_entries(EmbeddedAssets const& packed);

// The skill `id` of a packed catalogue, read whole.
std::expected<SkillContents, std::string> read_embedded_skill(
    EmbeddedAssets const& packed, std::string const& id);

} // namespace kestrow
