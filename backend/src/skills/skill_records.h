#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kestrow {

// One skill of the built-in catalogue: its folder's name, and the name and description its SKILL.md gives.
struct SkillInfo {
    std::string id;
    std::string name;
    std::string description;
};

// The skills a project has: the names of the folders in its .claude/skills, sorted by their bytes.
struct ProjectSkillState {
    std::string root_path;
    std::vector<std::string> installed_skill_ids;
};

// The answer to an installation; every failure is an error text instead, so `installed` is always true.
struct SkillInstallResult {
    std::string skill_id;
    bool installed = true;
    std::vector<std::string> installed_skill_ids;
};

// {"id", "name", "description"}
void to_json(nlohmann::ordered_json& json, SkillInfo const& skill);
// {"rootPath", "installedSkillIds"}
void to_json(nlohmann::ordered_json& json, ProjectSkillState const& state);
// {"skillId", "installed", "installedSkillIds"}
void to_json(nlohmann::ordered_json& json, SkillInstallResult const& result);

} // namespace kestrow
