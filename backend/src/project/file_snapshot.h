#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kestrow {

struct FileSnapshotEntry {
    std::string path;
    std::uint64_t size = 0;
    std::uint64_t modified_ms = 0;
};

void to_json(nlohmann::ordered_json& json, FileSnapshotEntry const& entry);
// The same JSON as text, appended to `out`.
void write_json(std::string& out, FileSnapshotEntry const& entry);

// The most files a snapshot holds.
inline constexpr std::size_t file_snapshot_limit = 20'000;

// Every file below `root` with its size and last write time, depth first in the order the system lists each
// folder, with the tree's exclusions; links are left out. Entries and folders that vanish during the walk are
// passed over, so a build deleting its temporary folder cannot fail it; the root or a folder that is still
// there but cannot be read, or a listing the system breaks off, fails it with the system's error text.
std::expected<std::vector<FileSnapshotEntry>, std::string> walk_file_snapshot(
    std::filesystem::path const& root);

// The command: the snapshot of the project folder `root_path`.
std::expected<std::vector<FileSnapshotEntry>, std::string> project_file_snapshot(std::string root_path);

} // namespace kestrow
