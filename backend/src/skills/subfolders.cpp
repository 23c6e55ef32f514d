/*
 * Filters one folder listing down to folders, asking the system again only about links, then sorts
 * the names that are left.
 */
#include "skills/subfolders.h"

#include "project/folder_listing.h"

#include <algorithm>
#include <sys/stat.h>

namespace kestrow {

std::expected<std::vector<std::string>, int> subfolder_names(std::filesystem::path const& folder)
{
    auto listing = list_folder(folder);
    if (!listing)
        return std::unexpected(listing.error());
    std::vector<std::string> names;
    for (auto& entry : listing->entries) {
        if (entry.kind == EntryKind::File)
            continue;
        struct stat info { };
        // stat follows the link, so a dangling link is skipped just like one that leads to a file.
        if (entry.kind == EntryKind::Link
            && (::stat((folder / entry.name).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)))
            continue;
        names.push_back(std::move(entry.name));
    }
    std::ranges::sort(names);
    return names;
}

} // namespace kestrow
