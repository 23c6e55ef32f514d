#include "skills/skill_commands.h"

#include "base/error_text.h"
#include "base/text.h"
#include "project_files/paths.h"
#include "project_files/project_root.h"
#include "skills/skill_catalog.h"
#include "skills/skill_writer.h"
#include "skills/subfolders.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace kestrow {

namespace {

    constexpr std::string_view skills_folder = ".claude/skills";

    std::expected<std::vector<std::string>, std::string> installed_skill_ids(
        std::filesystem::path const& root)
    {
        // Names from outside the project are none of its skills.
        auto folder = resolve_project_file(root, skills_folder);
        std::error_code error;
        if (!folder || !std::filesystem::is_directory(*folder, error))
            return std::vector<std::string> {};
        auto canonical = canonical_path(*folder);
        if (!canonical)
            return std::unexpected(os_error_text(canonical.error()));
        auto names = subfolder_names(*canonical);
        if (!names)
            return std::unexpected(os_error_text(names.error()));
        for (auto& name : *names)
            name = utf8_lossy(name);
        return std::move(*names);
    }

    // Whether the skill's folder is there. Its last link is looked at rather than followed: a folder, or a
    // link to one (which resolve_project_file has kept inside the project), is the skill; a file, or a link
    // to a file or to nothing, is in the way.
    std::expected<bool, std::string> skill_folder_present(std::filesystem::path const& destination)
    {
        struct stat info { };
        if (::lstat(destination.c_str(), &info) != 0) {
            if (errno == ENOENT)
                return false;
            return std::unexpected(os_error_text(errno));
        }
        if (::stat(destination.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            return true;
        return std::unexpected("Skill destination exists but is not a folder");
    }

    std::expected<void, std::string> copy_skill(SkillContents const& skill, std::filesystem::path const& root,
        std::filesystem::path const& destination)
    {
        std::error_code error;
        std::filesystem::create_directories(destination.parent_path(), error);
        if (error)
            return std::unexpected(os_error_text(error.value()));
        // Staged in .claude, beside the skills folder: in the folder itself agents and the listing would see
        // a half-written skill.
        auto placed = place_skill_folder(skill, root / ".claude", destination);
        if (!placed)
            return std::unexpected(std::move(placed.error()));
        if (*placed == Placement::DestinationTaken) {
            auto present = skill_folder_present(destination);
            if (!present)
                return std::unexpected(std::move(present.error()));
        }
        return {};
    }

} // namespace

std::expected<std::vector<SkillInfo>, std::string> skills_catalog(AppHandle& app)
{
    auto catalog = SkillCatalog::locate(app);
    if (!catalog)
        return std::unexpected(std::move(catalog.error()));
    return catalog->skills();
}

std::expected<ProjectSkillState, std::string> project_skill_state(std::string root_path)
{
    auto root = canonical_project_dir(root_path);
    if (!root)
        return std::unexpected(std::move(root.error()));
    auto ids = installed_skill_ids(*root);
    if (!ids)
        return std::unexpected(std::move(ids.error()));
    return ProjectSkillState {path_text(*root), std::move(*ids)};
}

std::expected<SkillInstallResult, std::string> install_project_skill(
    AppHandle& app, std::string root_path, std::string skill_id)
{
    auto root = canonical_project_dir(root_path);
    if (!root)
        return std::unexpected(std::move(root.error()));
    auto catalog = SkillCatalog::locate(app);
    if (!catalog)
        return std::unexpected(std::move(catalog.error()));
    auto listed = catalog->skills();
    if (!listed)
        return std::unexpected(std::move(listed.error()));
    // Matched against the listing before the id is ever joined to a path, so "..", "a/b" or "" cannot name
    // anything.
    if (std::ranges::none_of(*listed, [&](SkillInfo const& skill) { return skill.id == skill_id; }))
        return std::unexpected("Selected skill was not found in the built-in catalog");
    auto skill = catalog->read_skill(skill_id);
    if (!skill)
        return std::unexpected(std::move(skill.error()));

    auto destination = resolve_project_file(*root, std::string(skills_folder) + "/" + skill_id);
    if (!destination)
        return std::unexpected(std::move(destination.error()));
    auto present = skill_folder_present(*destination);
    if (!present)
        return std::unexpected(std::move(present.error()));
    if (!*present) {
        if (auto copied = copy_skill(*skill, *root, *destination); !copied)
            return std::unexpected(std::move(copied.error()));
    }

    auto ids = installed_skill_ids(*root);
    if (!ids)
        return std::unexpected(std::move(ids.error()));
    return SkillInstallResult {std::move(skill_id), true, std::move(*ids)};
}

} // namespace kestrow
