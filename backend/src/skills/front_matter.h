#pragma once

#include <string>
#include <string_view>

namespace kestrow {

struct FrontMatter {
    std::string name;
    std::string description;
};

// The "name:" and "description:" of a SKILL.md (`text`, valid UTF-8), read line by line without a YAML
// parser. A first line "---" opens a block that runs to the next "---" line, and every line inside it is
// read; without one, only the first 21 lines are. A key counts at the start of a trimmed line, spelled
// exactly so; its value loses surrounding white space, then double quotes, then single quotes at either end,
// and nothing else. A later key replaces an earlier one. The name defaults to `id`, the description to "".
FrontMatter read_skill_front_matter(std::string_view text, std::string_view id);

} // namespace kestrow
