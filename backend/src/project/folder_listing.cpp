/*
 * Opens one folder and turns its directory stream into entries with a kind, plus size and write
 * time for files. Entries are looked at relative to the open descriptor, not by a rebuilt path, so
 * they belong to the folder that was opened. A failed read ends the listing and is reported beside
 * the entries already gathered.
 */
#include "project/folder_listing.h"

#include "platform/unique_fd.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace kestrow {

namespace {

    struct CloseDir {
        void operator()(DIR* dir) const { ::closedir(dir); }
    };

    EntryKind kind_of(mode_t mode)
    {
        if (S_ISDIR(mode))
            return EntryKind::Directory;
        if (S_ISLNK(mode))
            return EntryKind::Link;
        return EntryKind::File;
    }

    std::uint64_t milliseconds_since_1970(timespec const& time)
    {
        // A negative value would wrap to a huge one in the unsigned cast. Otherwise 2 s and
        // 5,500,000 ns give 2005.
        if (time.tv_sec < 0)
            return 0;
        return static_cast<std::uint64_t>(time.tv_sec) * 1000
            + static_cast<std::uint64_t>(time.tv_nsec) / 1000000;
    }

    // Fills in what the listing did not say; false when the entry is gone.
    bool look_at(int folder, FolderEntry& entry, unsigned char listed_type)
    {
        if (listed_type == DT_DIR) {
            entry.kind = EntryKind::Directory;
            return true;
        }
        if (listed_type == DT_LNK) {
            entry.kind = EntryKind::Link;
            return true;
        }
        // Other listed types come here, DT_UNKNOWN too, so a folder or link the file system did
        // not label still gets its kind from lstat-like data.
        struct stat info { };
        if (::fstatat(folder, entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        entry.kind = kind_of(info.st_mode);
        if (entry.kind == EntryKind::File) {
            entry.size = static_cast<std::uint64_t>(info.st_size);
            entry.modified_ms = milliseconds_since_1970(info.st_mtim);
        }
        return true;
    }

} // namespace

std::expected<FolderListing, int> list_folder(std::filesystem::path const& path)
{
    UniqueFd folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder)
        return std::unexpected(errno);
    std::unique_ptr<DIR, CloseDir> stream(::fdopendir(folder.get()));
    if (!stream)
        return std::unexpected(errno);
    // The stream owns the descriptor now; fstatat on it leaves the stream's position alone.
    int folder_fd = folder.release();

    FolderListing listing;
    while (true) {
        // readdir returns null both at the end and on failure; only an errno cleared beforehand
        // tells them apart.
        errno = 0;
        auto const* item = ::readdir(stream.get());
        if (!item) {
            listing.listing_error = errno;
            return listing;
        }
        std::string_view name = item->d_name;
        if (name == "." || name == "..")
            continue;
        FolderEntry entry {.name = std::string(name)};
        if (look_at(folder_fd, entry, item->d_type))
            listing.entries.push_back(std::move(entry));
    }
}

bool vanished_during_walk(int error)
{
    return error == ENOENT || error == ENOTDIR || error == ELOOP;
}

std::string child_path(std::string const& folder, std::string const& name)
{
    // A child of the root gets no leading "/": "/src" would be absolute and replace the root when
    // joined to it.
    return folder.empty() ? name : folder + "/" + name;
}

} // namespace kestrow
