#pragma once

#include "support/temp_dir.h"

#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>

namespace kestrow::testing {

// Everything below `root`, by relative path ("/" between components): a folder as "dir", a regular file as
// its bytes after "x " when it has an execute bit and "- " otherwise, a link as "-> " and its target,
// anything else as "special". Two trees compare equal when one is an exact copy of the other.
inline std::map<std::string, std::string> folder_tree(std::filesystem::path const& root)
{
    std::map<std::string, std::string> tree;
    for (auto const& entry : std::filesystem::recursive_directory_iterator(root)) {
        auto& shown = tree[entry.path().lexically_relative(root).generic_string()];
        struct stat info { };
        ::lstat(entry.path().c_str(), &info);
        if (S_ISLNK(info.st_mode))
            shown = "-> " + std::filesystem::read_symlink(entry.path()).string();
        else if (S_ISDIR(info.st_mode))
            shown = "dir";
        else if (S_ISREG(info.st_mode))
            shown = ((info.st_mode & 0111) != 0 ? "x " : "- ") + read_file(entry.path());
        else
            shown = "special";
    }
    return tree;
}

} // namespace kestrow::testing
