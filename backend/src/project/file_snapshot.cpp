/*
 * Lists the files below a project folder as flat entries of path, size and write time, and turns
 * each entry into JSON. The walk hands every entry to a callback, whose answer decides whether to
 * go on, enter a folder or stop.
 */
#include "project/file_snapshot.h"

#include "base/json_text.h"
#include "project/folder_walk.h"
#include "project/ignored_dirs.h"
#include "project_files/project_root.h"

namespace kestrow {

void to_json(nlohmann::ordered_json& json, FileSnapshotEntry const& entry)
{
    json = nlohmann::ordered_json::object();
    json["path"] = entry.path;
    json["size"] = entry.size;
    json["modifiedMs"] = entry.modified_ms;
}

void write_json(std::string& out, FileSnapshotEntry const& entry)
{
    // Keys and their order must stay the same as in to_json, since both produce the same JSON.
    out += R"({"path":)";
    append_json_string(out, entry.path);
    out += R"(,"size":)";
    append_json_number(out, entry.size);
    out += R"(,"modifiedMs":)";
    append_json_number(out, entry.modified_ms);
    out += '}';
}

std::expected<std::vector<FileSnapshotEntry>, std::string> walk_file_snapshot(
    std::filesystem::path const& root)
{
    std::vector<FileSnapshotEntry> snapshot;
    auto walked = walk_folders(root, read_listed, [&](FolderEntry const& entry, std::string& path) {
        switch (entry.kind) {
        case EntryKind::Link:
            return WalkStep::Continue;
        case EntryKind::Directory:
            return is_ignored_dir_name(entry.name) ? WalkStep::Continue : WalkStep::EnterFolder;
        case EntryKind::File:
            break;
        }
        if (entry.name == ".DS_Store")
            return WalkStep::Continue;
        // Only files get this far, so the walk does not need the path again to enter a folder.
        snapshot.push_back({take_utf8(path), entry.size, entry.modified_ms});
        // Checked after the push, so the 20,000th file is kept and the shortened list is returned
        // as a success.
        return snapshot.size() >= file_snapshot_limit ? WalkStep::Stop : WalkStep::Continue;
    });
    if (!walked)
        return std::unexpected(std::move(walked.error()));
    return snapshot;
}

std::expected<std::vector<FileSnapshotEntry>, std::string> project_file_snapshot(std::string root_path)
{
    auto root = canonical_project_dir(root_path);
    if (!root)
        return std::unexpected(std::move(root.error()));
    return walk_file_snapshot(*root);
}

} // namespace kestrow
