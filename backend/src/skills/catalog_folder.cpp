/*
 * Lists the skills of a catalogue folder on disk and reads one of them whole. The listing opens
 * just the SKILL.md of each sub-folder, while reading a skill walks its entire folder and records
 * the permission bits of what it copies. Types and modes come from lstat, so a link inside a skill
 * is seen as a link. The skill folder itself may be a link, since it is resolved before the walk.
 */
#include "skills/catalog_folder.h"

#include "base/error_text.h"
#include "base/text.h"
#include "platform/files.h"
#include "project/folder_walk.h"
#include "project_files/paths.h"
#include "skills/subfolders.h"

#include <cerrno>
#include <sys/stat.h>

namespace kestrow {

namespace {

    // The mode of what is at `path` itself, a link not followed, or the errno of the failure.
    std::expected<mode_t, int> own_mode(std::filesystem::path const& path)
    {
        struct stat info { };
        if (::lstat(path.c_str(), &info) != 0)
            return std::unexpected(errno);
        return info.st_mode;
    }

    // The bits a copy keeps: setuid, setgid and sticky are dropped.
    mode_t permission_bits(mode_t mode)
    {
        // The mask also removes the file type: a setuid regular file with st_mode 0104755 gives
        // 0755.
        return mode & 0777;
    }

    bool is_regular_file_itself(std::filesystem::path const& path)
    {
        // A failed lstat, a missing file included, counts as not regular, so the listing skips
        // such a folder instead of failing.
        auto mode = own_mode(path);
        return mode && S_ISREG(*mode);
    }

} // namespace

std::expected<std::vector<CatalogEntry>, std::string> folder_catalog_entries(
    std::filesystem::path const& folder)
{
    auto names = subfolder_names(folder);
    if (!names)
        return std::unexpected(os_error_text(names.error()));
    std::vector<CatalogEntry> entries;
    for (auto const& name : *names) {
        auto skill_file = folder / name / skill_file_name;
        if (!is_regular_file_itself(skill_file))
            continue;
        auto bytes = read_regular_file(skill_file);
        if (!bytes)
            return std::unexpected(std::move(bytes.error()));
        // An empty inner value leaves out this one skill, whereas the error above ends the whole
        // listing.
        if (*bytes)
            entries.push_back({utf8_lossy(name), std::move(**bytes)});
    }
    return entries;
}

std::expected<SkillContents, std::string> read_folder_skill(
    std::filesystem::path const& folder, std::string const& id)
{
    // Links and ".." are resolved before the check below, which therefore judges where the folder
    // really is. It matters for an absolute `id` too, which would replace `folder` in the join.
    auto source = canonical_path(folder / id);
    if (!source)
        return std::unexpected(os_error_text(source.error()));
    auto below = path_below(folder, *source);
    if (!below || below->empty())
        return std::unexpected(invalid_skill);

    SkillContents skill {.modes = ModeSource::Catalogue};
    auto own = own_mode(*source);
    if (!own)
        return std::unexpected(os_error_text(own.error()));
    skill.mode = permission_bits(*own);
    // The callback can return only a WalkStep, so the text of its own error leaves the walk
    // through this variable.
    std::string failure;
    auto walked = walk_folders(*source, read_listed, [&](FolderEntry const& entry, std::string const& path) {
        switch (entry.kind) {
        case EntryKind::Directory: {
            auto mode = own_mode(*source / path);
            if (!mode) {
                failure = os_error_text(mode.error());
                return WalkStep::Stop;
            }
            // Recorded before the walk enters it, so a folder precedes everything it holds.
            skill.folders.push_back({path, permission_bits(*mode)});
            return WalkStep::EnterFolder;
        }
        case EntryKind::Link:
            return WalkStep::Continue;
        case EntryKind::File:
            break;
        }
        // FIFOs, sockets and devices are passed over without being opened: a FIFO would wait for a
        // writer.
        auto mode = own_mode(*source / path);
        // A file that can no longer be examined is passed over, while a folder in the same state
        // stops the read.
        if (!mode || !S_ISREG(*mode))
            return WalkStep::Continue;
        auto bytes = read_regular_file(*source / path);
        if (!bytes) {
            failure = std::move(bytes.error());
            return WalkStep::Stop;
        }
        if (*bytes)
            skill.files.push_back({path, std::move(**bytes), permission_bits(*mode)});
        return WalkStep::Continue;
    });
    if (!walked)
        return std::unexpected(std::move(walked.error()));
    if (!failure.empty())
        return std::unexpected(std::move(failure));
    return skill;
}

} // namespace kestrow
