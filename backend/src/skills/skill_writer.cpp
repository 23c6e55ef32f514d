#include "skills/skill_writer.h"

#include "base/error_text.h"
#include "platform/files.h"
#include "platform/unique_fd.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>

namespace kestrow {

namespace {

    std::unexpected<std::string> os_failure(int code)
    {
        return std::unexpected(os_error_text(code));
    }

    // A folder is made open to its owner, so that its contents can be written whatever mode it ends with;
    // under the umask it is never more open than its final mode to anyone else.
    mode_t writable(mode_t mode)
    {
        return mode | 0700;
    }

    // Like mkdtemp, but with the skill folder's own mode under the umask rather than 0700, since the folder
    // becomes the skill's own.
    std::expected<std::filesystem::path, int> make_staging_folder(
        std::filesystem::path const& parent, mode_t mode)
    {
        constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::random_device random;
        std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = ".skill-staging-";
            for (int i = 0; i < 10; ++i)
                name += letters[pick(random)];
            auto path = parent / name;
            if (::mkdir(path.c_str(), writable(mode)) == 0)
                return path;
            if (errno != EEXIST)
                return std::unexpected(errno);
        }
        return std::unexpected(EEXIST);
    }

    // Makes the folder's entries durable. Some file systems cannot sync a folder; the files are on the disk
    // either way.
    void sync_folder(std::filesystem::path const& folder)
    {
        if (UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); fd)
            (void)::fsync(fd.get());
    }

    // Removes the staging folder and everything in it unless the rename has taken it.
    class StagingFolder {
    public:
        explicit StagingFolder(std::filesystem::path path) : m_path(std::move(path)) { }
        ~StagingFolder()
        {
            if (m_path.empty())
                return;
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
        }
        StagingFolder(StagingFolder const&) = delete;
        StagingFolder& operator=(StagingFolder const&) = delete;

        [[nodiscard]] std::filesystem::path const& path() const { return m_path; }
        void keep() { m_path.clear(); }

    private:
        std::filesystem::path m_path;
    };

    // Files are made with their own mode under the umask, so none is ever more open than it ends.
    std::expected<void, std::string> write_contents(
        SkillContents const& skill, std::filesystem::path const& folder)
    {
        for (auto const& sub_folder : skill.folders) {
            if (::mkdir((folder / sub_folder.path).c_str(), writable(sub_folder.mode)) != 0)
                return os_failure(errno);
        }
        for (auto const& file : skill.files) {
            if (auto made = create_new_file(folder / file.path, file.bytes, file.mode); !made)
                return made;
        }
        for (auto const& sub_folder : skill.folders)
            sync_folder(folder / sub_folder.path);
        sync_folder(folder);
        return {};
    }

    std::expected<void, std::string> set_mode(int folder, std::string const& path, mode_t mode)
    {
        if (::fchmodat(folder, path.c_str(), mode, 0) != 0)
            return os_failure(errno);
        return {};
    }

    // Gives a catalogue's skill its exact modes, which the umask may have narrowed, relative to the skill's
    // folder `folder`. Each folder's mode is set after what it holds, from the deepest up, so that a folder
    // without write or search permission for its owner stops nothing; the skill's folder itself comes last.
    std::expected<void, std::string> keep_catalogue_modes(SkillContents const& skill, int folder)
    {
        for (auto const& file : skill.files) {
            if (auto set = set_mode(folder, file.path, file.mode); !set)
                return set;
        }
        for (auto sub_folder = skill.folders.rbegin(); sub_folder != skill.folders.rend(); ++sub_folder) {
            if (auto set = set_mode(folder, sub_folder->path, sub_folder->mode); !set)
                return set;
        }
        if (::fchmod(folder, skill.mode) != 0)
            return os_failure(errno);
        return {};
    }

} // namespace

std::expected<Placement, std::string> place_skill_folder(SkillContents const& skill,
    std::filesystem::path const& staging_parent, std::filesystem::path const& destination)
{
    auto made = make_staging_folder(staging_parent, skill.mode);
    if (!made)
        return os_failure(made.error());
    StagingFolder staging(std::move(*made));
    if (auto written = write_contents(skill, staging.path()); !written)
        return std::unexpected(std::move(written.error()));
    // Held across the rename, so the modes are set on the skill wherever its name now is.
    UniqueFd placed(::open(staging.path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!placed)
        return os_failure(errno);
    if (::renameat2(AT_FDCWD, staging.path().c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST)
            return Placement::DestinationTaken;
        return os_failure(errno);
    }
    staging.keep();
    // After the rename: moving a folder to another parent needs write permission on the folder itself.
    if (skill.modes == ModeSource::Catalogue) {
        if (auto kept = keep_catalogue_modes(skill, placed.get()); !kept)
            return std::unexpected(std::move(kept.error()));
    }
    sync_folder(destination.parent_path());
    sync_folder(staging_parent);
    return Placement::Placed;
}

} // namespace kestrow
