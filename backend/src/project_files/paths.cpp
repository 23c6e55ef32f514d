/*
 * Resolves paths, turns them into text and finds the part of one path below another. The
 * comparison is purely on components and never touches the disk, so links must be resolved
 * beforehand.
 */
#include "project_files/paths.h"

#include "base/text.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace kestrow {

std::expected<std::filesystem::path, int> canonical_path(std::filesystem::path const& path)
{
    // realpath allocates the result with malloc, so free must release it.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved)
        return std::unexpected(errno);
    return std::filesystem::path(resolved.get());
}

std::string path_text(std::filesystem::path const& path)
{
    return utf8_lossy(path.native());
}

std::optional<std::string> path_below(std::filesystem::path const& base, std::filesystem::path const& path)
{
    // Whole components are compared: /repo and /repo/app/src give "app/src", /repo and /repo2 give
    // none, and equal paths give an empty string.
    auto part = path.begin();
    for (auto const& base_part : base) {
        // A trailing separator shows up as an empty last component; it names the same folder.
        if (base_part.empty())
            continue;
        if (part == path.end() || *part != base_part)
            return std::nullopt;
        ++part;
    }
    std::string below;
    for (; part != path.end(); ++part) {
        if (part->empty())
            continue;
        if (!below.empty())
            below += '/';
        below += part->native();
    }
    return below;
}

} // namespace kestrow
