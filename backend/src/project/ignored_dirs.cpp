/*
 * Tells whether a folder name is on a short fixed list, by a linear search comparing whole names.
 */
#include "project/ignored_dirs.h"

#include <algorithm>
#include <array>

namespace kestrow {

bool is_ignored_dir_name(std::string_view name)
{
    static constexpr std::array<std::string_view, 8> ignored {
        "node_modules", ".git", "dist", "build", ".next", "out", "target", ".turbo"};
    return std::ranges::find(ignored, name) != ignored.end();
}

} // namespace kestrow
