#pragma once

#include "project/folder_listing.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kestrow {

// Reads the folder at a path for a walk: its entries in the order the walk takes them, or an errno.
using FolderReader
    = std::function<std::expected<std::vector<FolderEntry>, int>(std::filesystem::path const&)>;

// A folder's entries in the order the system lists them; a listing the system breaks off is a failure, for
// walks that must see every entry.
std::expected<std::vector<FolderEntry>, int> read_listed(std::filesystem::path const& path);

enum class WalkStep : std::uint8_t {
    Continue,
    // Walk the folder just seen before the entries after it.
    EnterFolder,
    // The walk has all it needs.
    Stop,
};

// Shows `visit` every entry below `root` with its relative path ("/" between components), depth first, each
// folder's contents right after the folder; the visit may take the path for itself unless it answers
// EnterFolder. The folders being read sit on an explicit stack, so the depth of the tree never limits the
// walk. A folder that vanished before it could be read is passed over; the root, or a folder that is there
// but cannot be read, fails the walk with the system's error text.
std::expected<void, std::string> walk_folders(std::filesystem::path const& root, FolderReader const& read,
    std::function<WalkStep(FolderEntry const&, std::string& path)> const& visit);

// `bytes` as UTF-8 text: taken as they are when well-formed, each ill-formed sequence replaced otherwise.
std::string take_utf8(std::string& bytes);

} // namespace kestrow
