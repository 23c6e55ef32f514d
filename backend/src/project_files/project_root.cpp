/*
 * Turns folder and file names sent by the page into file system paths that stay inside a project.
 * `canonical_project_dir` produces the link-free root that `resolve_project_file` takes as its
 * `root`. The second refuses unusable text first, joins what is left to the root, then follows the
 * links itself and compares the place reached with the root. Failures leave as text, while the
 * inner helpers pass errno values.
 */
#include "project_files/project_root.h"

#include "base/error_text.h"
#include "project_files/paths.h"

#include <cerrno>
#include <climits>
#include <deque>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrow {

namespace {

    constexpr std::string_view outside_root = "Path is outside the project root";

    // The system gives up on a path after this many links (ELOOP); so do we.
    constexpr int max_links = 40;

    // Empty and "." parts are dropped and ".." is kept for the caller to judge: "a//./b/../" gives
    // "a", "b", "..". A leading "/" leaves no trace, so callers test for it themselves.
    std::deque<std::string> components(std::string_view path)
    {
        std::deque<std::string> parts;
        while (!path.empty()) {
            auto separator = path.find('/');
            auto part = path.substr(0, separator);
            if (!part.empty() && part != ".")
                parts.emplace_back(part);
            if (separator == std::string_view::npos)
                break;
            path.remove_prefix(separator + 1);
        }
        return parts;
    }

    std::expected<std::string, int> read_link(std::filesystem::path const& path)
    {
        std::string target(PATH_MAX, '\0');
        auto length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            return std::unexpected(errno);
        // readlink adds no NUL and reports the bytes written, so the buffer is cut to that length.
        target.resize(static_cast<std::size_t>(length));
        return target;
    }

    // Where the system would end up following `path` (absolute) to open or create it: every link resolved,
    // including a final one whose target is missing. From the first component that does not exist on, the
    // rest is taken as written, with ".." undoing the component before it.
    std::expected<std::filesystem::path, int> follow_links(std::filesystem::path const& path)
    {
        auto pending = components(path.native());
        std::filesystem::path resolved = "/";
        bool exists = true;
        int links = 0;
        while (!pending.empty()) {
            auto part = std::move(pending.front());
            pending.pop_front();
            if (part == "..") {
                // `resolved` holds no followed link by its own name, so dropping its last
                // component gives the real parent. At "/" the parent is "/" again.
                resolved = resolved.parent_path();
                continue;
            }
            auto candidate = resolved / part;
            struct stat info { };
            // Once one lookup fails, `exists` stays false and nothing further is looked up. `info`
            // is read below only after a successful lstat.
            exists = exists && ::lstat(candidate.c_str(), &info) == 0;
            if (!exists || !S_ISLNK(info.st_mode)) {
                resolved = std::move(candidate);
                continue;
            }
            // Also ends cycles: a link to itself is followed 40 times and refused at the 41st.
            if (++links > max_links)
                return std::unexpected(ELOOP);
            auto target = read_link(candidate);
            if (!target)
                return std::unexpected(target.error());
            // A relative target starts from the folder holding the link, which `resolved` still
            // names because `candidate` was not stored. With /p/a linking to "../x", the path
            // /p/a/b leaves "..", "x", "b" pending at /p and ends at /x/b.
            if (target->starts_with('/'))
                resolved = "/";
            auto target_parts = components(*target);
            pending.insert(pending.begin(), target_parts.begin(), target_parts.end());
        }
        return resolved;
    }

} // namespace

std::expected<std::filesystem::path, std::string> canonical_project_dir(std::string const& root_path)
{
    auto root = canonical_path(root_path);
    if (!root)
        return std::unexpected(os_error_text(root.error()));
    std::error_code error;
    if (!std::filesystem::is_directory(*root, error))
        return std::unexpected("Project path is not a directory");
    return *root;
}

std::expected<std::filesystem::path, std::string> resolve_project_file(
    std::filesystem::path const& root, std::string_view relative_path)
{
    // System calls end a path at the first NUL, so they would see a shorter path than the one
    // checked here.
    if (relative_path.find('\0') != std::string_view::npos)
        return std::unexpected("Invalid path");
    if (relative_path.starts_with('/'))
        return std::unexpected(std::string(outside_root));
    auto joined = root;
    for (auto const& part : components(relative_path)) {
        // Refused even where it would stay inside, as in "a/../b".
        if (part == "..")
            return std::unexpected(std::string(outside_root));
        joined /= part;
    }
    auto reached = follow_links(joined);
    if (!reached)
        return std::unexpected(os_error_text(reached.error()));
    // An empty `relative_path` reaches the root itself: `path_below` then gives "", which still
    // counts as inside.
    if (!path_below(root, *reached))
        return std::unexpected(std::string(outside_root));
    return joined;
}

} // namespace kestrow
