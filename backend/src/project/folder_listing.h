#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrow {

enum class EntryKind : std::uint8_t {
    Directory,
    // A symbolic link, whatever it points to; the walks never follow one.
    Link,
    // Anything else: regular files, and FIFOs, sockets and devices, which are listed but never read.
    File,
};

struct FolderEntry {
    std::string name;
    EntryKind kind = EntryKind::File;
    // Files only: the size in bytes and the last write time in whole milliseconds since 1970 (0 before it).
    std::uint64_t size = 0;
    std::uint64_t modified_ms = 0;
};

struct FolderListing {
    std::vector<FolderEntry> entries;
    // The errno of a failure while reading the entries (the ones read before it are kept), or 0.
    int listing_error = 0;
};

// The entries of the folder `path` in the order the system lists them, "." and ".." left out. Kinds come from
// the listing; only files are looked at further, without following links, for their size and time. An entry
// that vanishes before it is looked at is left out. Fails with the errno of opening the folder; a link in
// place of the folder fails with ELOOP.
std::expected<FolderListing, int> list_folder(std::filesystem::path const& path);

// Whether a folder that could not be opened went away during the walk (deleted, or replaced by a file or a
// link) rather than being unreadable.
bool vanished_during_walk(int error);

// The relative path of `name` inside the folder whose relative path is `folder` ("" for the root).
std::string child_path(std::string const& folder, std::string const& name);

} // namespace kestrow
