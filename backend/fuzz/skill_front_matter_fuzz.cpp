// A SKILL.md as a downloaded repository may hold it, read as the skills list reads it.

#include "base/text.h"
#include "skills/front_matter.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto text = kestrow::utf8_lossy({reinterpret_cast<char const*>(data), size});
    auto front_matter = kestrow::read_skill_front_matter(text, "skill-id");
    if (!kestrow::is_utf8(front_matter.name) || !kestrow::is_utf8(front_matter.description))
        std::abort();
    return 0;
}
