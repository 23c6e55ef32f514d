/*
 * Turns the skill records into JSON objects whose members keep the order they are assigned in,
 * since ordered_json preserves insertion order. Each overload first resets its target to an empty
 * object, so nothing it held before survives.
 */
#include "skills/skill_records.h"

namespace kestrow {

void to_json(nlohmann::ordered_json& json, SkillInfo const& skill)
{
    json = nlohmann::ordered_json::object();
    json["id"] = skill.id;
    json["name"] = skill.name;
    json["description"] = skill.description;
}

void to_json(nlohmann::ordered_json& json, ProjectSkillState const& state)
{
    json = nlohmann::ordered_json::object();
    json["rootPath"] = state.root_path;
    json["installedSkillIds"] = state.installed_skill_ids;
}

void to_json(nlohmann::ordered_json& json, SkillInstallResult const& result)
{
    json = nlohmann::ordered_json::object();
    json["skillId"] = result.skill_id;
    json["installed"] = result.installed;
    json["installedSkillIds"] = result.installed_skill_ids;
}

} // namespace kestrow
