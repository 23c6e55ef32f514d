/*
 * Walks a folder tree without recursion, leaving the reading of a folder and the choice of where
 * to descend to the caller's functions. Each folder on the stack keeps its entries and the
 * position to resume at, and the top one is worked on until it runs out.
 */
#include "project/folder_walk.h"

#include "base/error_text.h"
#include "base/text.h"

namespace kestrow {

namespace {

    struct OpenFolder {
        std::string path;
        std::vector<FolderEntry> entries;
        std::size_t next = 0;
    };

} // namespace

std::expected<std::vector<FolderEntry>, int> read_listed(std::filesystem::path const& path)
{
    auto listing = list_folder(path);
    if (!listing)
        return std::unexpected(listing.error());
    if (listing->listing_error != 0)
        return std::unexpected(listing->listing_error);
    return std::move(listing->entries);
}

std::expected<void, std::string> walk_folders(std::filesystem::path const& root, FolderReader const& read,
    std::function<WalkStep(FolderEntry const&, std::string& path)> const& visit)
{
    auto top = read(root);
    if (!top)
        return std::unexpected(os_error_text(top.error()));
    std::vector<OpenFolder> open;
    open.push_back({"", std::move(*top)});
    while (!open.empty()) {
        auto& folder = open.back();
        // An empty folder gets here at once, a full one after its last entry; the parent then
        // resumes where it stopped.
        if (folder.next == folder.entries.size()) {
            open.pop_back();
            continue;
        }
        // The position moves on before the visit, so coming back from a subfolder continues with
        // the entry after it.
        auto const& entry = folder.entries[folder.next++];
        auto path = child_path(folder.path, entry.name);
        switch (visit(entry, path)) {
        case WalkStep::Continue:
            continue;
        case WalkStep::Stop:
            return {};
        case WalkStep::EnterFolder:
            break;
        }
        // Load bearing: `folder` and `entry` are not used past this point, since the push may move them.
        auto contents = read(root / path);
        if (contents)
            open.push_back({std::move(path), std::move(*contents)});
        else if (!vanished_during_walk(contents.error()))
            return std::unexpected(os_error_text(contents.error()));
    }
    return {};
}

std::string take_utf8(std::string& bytes)
{
    // Well-formed bytes are moved out, so the caller's string must not be relied on afterwards.
    if (is_utf8(bytes))
        return std::move(bytes);
    return utf8_lossy(bytes);
}

} // namespace kestrow
