#include "skills/skill_writer.h"

#include "core/error_text.h"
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

    // Like mkdtemp, but with an ordinary folder's mode under the umask rather than 0700, since the folder
    // becomes the skill's own.
    std::expected<std::filesystem::path, int> make_staging_folder(std::filesystem::path const& parent)
    {
        constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::random_device random;
        std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = ".skill-staging-";
            for (int i = 0; i < 10; ++i)
                name += letters[pick(random)];
            auto path = parent / name;
            if (::mkdir(path.c_str(), 0777) == 0)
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

    std::expected<void, std::string> write_contents(
        SkillContents const& skill, std::filesystem::path const& folder)
    {
        for (auto const& sub_folder : skill.folders) {
            if (::mkdir((folder / sub_folder).c_str(), 0777) != 0)
                return os_failure(errno);
        }
        for (auto const& file : skill.files) {
            if (auto made = create_new_file(folder / file.path, file.bytes, file.executable ? 0755 : 0644);
                !made)
                return made;
        }
        for (auto const& sub_folder : skill.folders)
            sync_folder(folder / sub_folder);
        sync_folder(folder);
        return {};
    }

} // namespace

std::expected<Placement, std::string> place_skill_folder(SkillContents const& skill,
    std::filesystem::path const& staging_parent, std::filesystem::path const& destination)
{
    auto made = make_staging_folder(staging_parent);
    if (!made)
        return os_failure(made.error());
    StagingFolder staging(std::move(*made));
    if (auto written = write_contents(skill, staging.path()); !written)
        return std::unexpected(std::move(written.error()));
    if (::renameat2(AT_FDCWD, staging.path().c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST)
            return Placement::DestinationTaken;
        return os_failure(errno);
    }
    staging.keep();
    sync_folder(destination.parent_path());
    sync_folder(staging_parent);
    return Placement::Placed;
}

} // namespace kestrow
