/*
 * Chooses where the built-in skills come from and offers one interface over both sources. Each
 * call dispatches on the stored variant to the folder or the packed reader, then applies what the
 * two share: turning SKILL.md bytes into names and descriptions, and refusing a skill without that
 * file.
 */
#include "skills/skill_catalog.h"

#include "base/error_text.h"
#include "base/text.h"
#include "core/app_handle.h"
#include "project_files/paths.h"
#include "skills/catalog_folder.h"
#include "skills/embedded_catalog.h"
#include "skills/front_matter.h"

#include <algorithm>

namespace kestrow {

namespace {

    // Merges several lambdas into one visitor whose overloads match the variant's alternatives. An
    // alternative that no lambda accepts fails to compile.
    template<class... F>
    struct Overloaded : F... {
        using F::operator()...;
    };
    template<class... F>
    Overloaded(F...) -> Overloaded<F...>;

} // namespace

std::expected<SkillCatalog, std::string> SkillCatalog::locate(AppHandle const& app)
{
    if (auto resources = app.resource_dir()) {
        auto folder = *resources / "skills";
        // With an error code, a folder that cannot be examined does not throw but falls through to
        // the packed copy. Once it is known to be a directory, a failure to resolve it is returned
        // instead.
        std::error_code error;
        if (std::filesystem::is_directory(folder, error)) {
            auto canonical = canonical_path(folder);
            if (!canonical)
                return std::unexpected(os_error_text(canonical.error()));
            return SkillCatalog(std::move(*canonical));
        }
    }
    if (auto const* packed = built_in_skills())
        return SkillCatalog(*packed);
    return std::unexpected("Built-in skills catalog was not found");
}

std::expected<std::vector<SkillInfo>, std::string> SkillCatalog::skills() const
{
    auto entries
        = std::visit(Overloaded {
                         [](std::filesystem::path const& folder) { return folder_catalog_entries(folder); },
                         [](EmbeddedAssets const* packed) { return embedded_catalog_entries(*packed); },
                     },
            m_source);
    if (!entries)
        return std::unexpected(std::move(entries.error()));
    std::vector<SkillInfo> skills;
    for (auto& entry : *entries) {
        auto text = utf8_text(std::move(entry.skill_file));
        if (!text)
            return std::unexpected(std::move(text.error()));
        // Must run before `entry.id` is moved from below, as the id is the default name.
        auto front_matter = read_skill_front_matter(*text, entry.id);
        skills.push_back(
            {std::move(entry.id), std::move(front_matter.name), std::move(front_matter.description)});
    }
    return skills;
}

std::expected<SkillContents, std::string> SkillCatalog::read_skill(std::string const& id) const
{
    auto skill
        = std::visit(Overloaded {
                         [&](std::filesystem::path const& folder) { return read_folder_skill(folder, id); },
                         [&](EmbeddedAssets const* packed) { return read_embedded_skill(*packed, id); },
                     },
            m_source);
    // Also covers a SKILL.md that went away since the listing: a skill is never placed without it.
    if (skill && std::ranges::none_of(skill->files, [](SkillFile const& file) {
            // Paths are relative to the skill's folder, so "docs/SKILL.md" does not count. An
            // unknown id in a packed catalogue is refused here too, because it reads as a skill
            // with no files.
            return file.path == skill_file_name;
        }))
        return std::unexpected(invalid_skill);
    return skill;
}

} // namespace kestrow
