#pragma once

#include <string>
#include <vector>

namespace kestrow {

// A catalogue entry as listed: the skill's id and the bytes of its SKILL.md.
struct CatalogEntry {
    std::string id;
    std::string skill_file;
};

struct SkillFile {
    // Relative to the skill's folder, "/" between components.
    std::string path;
    std::string bytes;
    bool executable = false;
};

// A skill's folder read whole, so that one writer can place it in a project from either kind of catalogue:
// its sub-folders (each after the folder that holds it) and its regular files. Links and special files are
// not part of it.
struct SkillContents {
    std::vector<std::string> folders;
    std::vector<SkillFile> files;
};

inline constexpr char const* skill_file_name = "SKILL.md";
inline constexpr char const* invalid_skill = "Selected skill is invalid";

} // namespace kestrow
