#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kestrow {

struct FileTreeEntry {
    std::string path;
    bool is_dir = false;
    // Files only; null for folders and links.
    std::optional<std::uint64_t> size;
};

void to_json(nlohmann::ordered_json& json, FileTreeEntry const& entry);
// The same JSON as text, appended to `out`.
void write_json(std::string& out, FileTreeEntry const& entry);

// The most entries a tree holds.
inline constexpr std::size_t file_tree_limit = 10'000;

// Every folder and file below `root` depth first, each folder followed at once by its contents, the entries
// of one folder sorted folders first and then by the bytes of their names. Ignored folders and ".DS_Store"
// files are left out, links are listed but not followed. Fails with the system's error text when the root,
// or a folder that is still there, cannot be read; folders that vanish during the walk are passed over.
std::expected<std::vector<FileTreeEntry>, std::string> walk_file_tree(std::filesystem::path const& root);

// The command: the tree of the project folder `root_path`.
std::expected<std::vector<FileTreeEntry>, std::string> project_file_tree(std::string root_path);

} // namespace kestrow
