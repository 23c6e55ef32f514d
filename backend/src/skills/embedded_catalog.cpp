/*
 * Serves skills from the assets packed into the program. The packed data is parsed once, and both
 * readers then scan its paths, working out skills and folders from the path text alone. Only files
 * that end up in a result are decompressed, and one that fails to decompress fails the whole call.
 */
#include "skills/embedded_catalog.h"

#include <algorithm>
#include <optional>
#include <set>
#include <span>

namespace kestrow {

std::span<unsigned char const> embedded_skills_blob();

EmbeddedAssets const* built_in_skills()
{
    // Initialised on the first call, even when threads race for it. A failure is kept as well, so
    // later calls return null without trying again.
    static std::optional<EmbeddedAssets> const packed = [] {
        auto assets = EmbeddedAssets::from_blob(embedded_skills_blob());
        return assets ? std::optional(std::move(*assets)) : std::nullopt;
    }();
    return packed ? &*packed : nullptr;
}

std::expected<std::vector<CatalogEntry>, std::string> embedded_catalog_entries(EmbeddedAssets const& packed)
{
    std::vector<CatalogEntry> entries;
    std::string const suffix = std::string("/") + skill_file_name;
    for (auto path : packed.paths()) {
        // "/<id>/SKILL.md"
        auto id = path.substr(1);
        if (!id.ends_with(suffix))
            continue;
        id.remove_suffix(suffix.size());
        // "/a/b/SKILL.md" leaves "a/b" here and is skipped as nested.
        if (id.empty() || id.find('/') != std::string_view::npos)
            continue;
        auto bytes = decompress(*packed.find(path));
        if (!bytes)
            return std::unexpected(std::move(bytes.error()));
        entries.push_back({std::string(id), std::move(*bytes)});
    }
    // By whole path "a-b/" sorts before "a/"; the ids are compared on their own.
    std::ranges::stable_sort(entries, {}, &CatalogEntry::id);
    return entries;
}

std::expected<SkillContents, std::string> read_embedded_skill(
    EmbeddedAssets const& packed, std::string const& id)
{
    // The closing slash keeps the id "a" from matching "/a-b/". An id that matches nothing gives
    // an empty skill, not an error.
    std::string const prefix = "/" + id + "/";
    SkillContents skill;
    std::set<std::string, std::less<>> folders;
    for (auto path : packed.paths()) {
        if (!path.starts_with(prefix))
            continue;
        auto relative = path.substr(prefix.size());
        // Packed folders are implied by their files; each is listed before what it holds.
        for (auto slash = relative.find('/'); slash != std::string_view::npos;
             slash = relative.find('/', slash + 1)) {
            auto folder = relative.substr(0, slash);
            // For "x/y/z.md" the loop yields "x", then "x/y"; the set keeps a second file in "x"
            // from listing them again.
            if (folders.insert(std::string(folder)).second)
                skill.folders.push_back({std::string(folder)});
        }
        auto const& asset = *packed.find(path);
        auto bytes = decompress(asset);
        if (!bytes)
            return std::unexpected(std::move(bytes.error()));
        skill.files.push_back(
            {std::string(relative), std::move(*bytes), static_cast<mode_t>(asset.executable ? 0755 : 0644)});
    }
    return skill;
}

} // namespace kestrow
