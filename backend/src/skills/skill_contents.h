#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kestrow {

// A catalogue entry as listed: the skill's id and the bytes of its SKILL.md.
struct CatalogEntry {
    std::string id;
    std::string skill_file;
};

// Where the permission bits of a skill's copy come from.
enum class ModeSource : std::uint8_t {
    // A packed catalogue records only whether a file may be executed: the copy gets what any tool would make
    // in a project, 0777 for a folder and 0644 or 0755 for a file, under the umask.
    Ordinary,
    // A catalogue folder's own bits, kept exactly whatever the umask. Only the 0777 bits are read: setuid,
    // setgid and sticky never reach a project.
    Catalogue,
};

struct SkillFolder {
    // Relative to the skill's folder, "/" between components.
    std::string path;
    mode_t mode = 0777;
};

struct SkillFile {
    // Relative to the skill's folder, "/" between components.
    std::string path;
    std::string bytes;
    mode_t mode = 0644;
};

// A skill's folder read whole, so that one writer can place it in a project from either kind of catalogue:
// its sub-folders (each after the folder that holds it) and its regular files, with the modes of `modes`.
// Links and special files are not part of it.
struct SkillContents {
    ModeSource modes = ModeSource::Ordinary;
    // The mode of the skill's folder itself.
    mode_t mode = 0777;
    std::vector<SkillFolder> folders;
    std::vector<SkillFile> files;
};

inline constexpr char const* skill_file_name = "SKILL.md";
inline constexpr char const* invalid_skill = "Selected skill is invalid";

} // namespace kestrow
