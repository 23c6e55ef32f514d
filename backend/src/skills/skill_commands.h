#pragma once

#include "skills/skill_records.h"

#include <expected>
#include <string>
#include <vector>

namespace kestrow {

class AppHandle;

// The command: the built-in catalogue.
std::expected<std::vector<SkillInfo>, std::string> skills_catalog(AppHandle& app);

// The command: the skills the project at `root_path` has in its .claude/skills. A .claude or .claude/skills
// that leads out of the project counts as holding none.
std::expected<ProjectSkillState, std::string> project_skill_state(std::string root_path);

// The command: copies the catalogue's skill `skill_id` to .claude/skills/<skill_id> in the project, as a
// complete folder or not at all. A folder already there (or a link to one inside the project) is the
// installed skill and is left as it is.
std::expected<SkillInstallResult, std::string> install_project_skill(
    AppHandle& app, std::string root_path, std::string skill_id);

} // namespace kestrow
