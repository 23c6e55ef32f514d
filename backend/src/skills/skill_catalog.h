#pragma once

#include "assets/embedded_assets.h"
#include "skills/skill_contents.h"
#include "skills/skill_records.h"

#include <expected>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace kestrow {

class AppHandle;

// The built-in skills: a "skills" folder in the app's resource folder, which an installer may place there, or
// else the copy of the source tree's skills folder that the build packed into the program. Nothing is kept
// between calls: each one looks afresh.
class SkillCatalog {
public:
    // The resource folder's "skills" when it is a directory (links followed), else the packed copy; neither
    // is "Built-in skills catalog was not found".
    static std::expected<SkillCatalog, std::string> locate(AppHandle const& app);

    // A catalogue folder on disk, in canonical form.
    explicit SkillCatalog(std::filesystem::path folder) : m_source(std::move(folder)) { }
    // A packed catalogue, which must outlive this.
    explicit SkillCatalog(EmbeddedAssets const& packed) : m_source(&packed) { }

    // Every skill, in the order of the ids' bytes. Any SKILL.md that cannot be read or is not UTF-8 fails the
    // whole list.
    [[nodiscard]] std::expected<std::vector<SkillInfo>, std::string> skills() const;

    // The listed skill `id`, read whole; "Selected skill is invalid" when it holds no SKILL.md of its own.
    [[nodiscard]] std::expected<SkillContents, std::string> read_skill(std::string const& id) const;

private:
    std::variant<std::filesystem::path, EmbeddedAssets const*> m_source;
};

} // namespace kestrow
