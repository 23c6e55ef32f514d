/*
 * Lists a project's folders, files and links as flat entries for a tree view, and turns each entry
 * into JSON. The walk reads each folder through a sorting reader, so siblings reach the callback
 * already in display order. The callback filters and records them, then tells the walk whether to
 * enter, go on or stop.
 */
#include "project/file_tree.h"

#include "base/json_text.h"
#include "base/text.h"
#include "project/folder_walk.h"
#include "project/ignored_dirs.h"
#include "project_files/project_root.h"

#include <algorithm>

namespace kestrow {

namespace {

    // A folder's entries in tree order: folders first, then by the bytes of their names. Entries the system
    // fails to deliver while listing are left out.
    std::expected<std::vector<FolderEntry>, int> read_sorted(std::filesystem::path const& path)
    {
        auto listing = list_folder(path);
        if (!listing)
            return std::unexpected(listing.error());
        // Two folders or two non-folders compare by name, a mixed pair by kind alone: folder "src"
        // comes before file "Makefile", and file "Zed" before "a", as upper-case letters have
        // lower byte values. Links sort among the files.
        std::ranges::stable_sort(listing->entries, [](FolderEntry const& a, FolderEntry const& b) {
            bool a_dir = a.kind == EntryKind::Directory;
            bool b_dir = b.kind == EntryKind::Directory;
            if (a_dir != b_dir)
                return a_dir;
            return a.name < b.name;
        });
        return std::move(listing->entries);
    }

    // The ignored names apply to folders only, so a file or link bearing such a name is still
    // listed.
    bool is_listed(FolderEntry const& entry)
    {
        if (entry.kind == EntryKind::Directory)
            return !is_ignored_dir_name(entry.name);
        return entry.name != ".DS_Store";
    }

} // namespace

void to_json(nlohmann::ordered_json& json, FileTreeEntry const& entry)
{
    json = nlohmann::ordered_json::object();
    json["path"] = entry.path;
    json["isDir"] = entry.is_dir;
    json["size"] = entry.size ? nlohmann::ordered_json(*entry.size) : nlohmann::ordered_json(nullptr);
}

void write_json(std::string& out, FileTreeEntry const& entry)
{
    // Must give the same keys in the same order as to_json, with null for a missing size.
    out += R"({"path":)";
    append_json_string(out, entry.path);
    out += R"(,"isDir":)";
    append_json_bool(out, entry.is_dir);
    out += R"(,"size":)";
    if (entry.size)
        append_json_number(out, *entry.size);
    else
        out += "null";
    out += '}';
}

std::expected<std::vector<FileTreeEntry>, std::string> walk_file_tree(std::filesystem::path const& root)
{
    std::vector<FileTreeEntry> tree;
    auto walked = walk_folders(root, read_sorted, [&](FolderEntry const& entry, std::string& path) {
        if (!is_listed(entry))
            return WalkStep::Continue;
        bool is_dir = entry.kind == EntryKind::Directory;
        // Links are recorded like files but without a size, and they are never entered.
        tree.push_back({
            // A folder's path stays with the walk, which enters it.
            .path = is_dir ? utf8_lossy(path) : take_utf8(path),
            .is_dir = is_dir,
            .size = entry.kind == EntryKind::File ? std::optional(entry.size) : std::nullopt,
        });
        // Tested before entering, so a folder that fills the last place is listed without its
        // contents.
        if (tree.size() >= file_tree_limit)
            return WalkStep::Stop;
        return is_dir ? WalkStep::EnterFolder : WalkStep::Continue;
    });
    if (!walked)
        return std::unexpected(std::move(walked.error()));
    return tree;
}

std::expected<std::vector<FileTreeEntry>, std::string> project_file_tree(std::string root_path)
{
    auto root = canonical_project_dir(root_path);
    if (!root)
        return std::unexpected(std::move(root.error()));
    return walk_file_tree(*root);
}

} // namespace kestrow
