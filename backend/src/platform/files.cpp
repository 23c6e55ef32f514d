#include "platform/files.h"

#include "base/error_text.h"
#include "platform/unique_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrow {

namespace {

    std::unexpected<std::string> os_failure(int code)
    {
        return std::unexpected(os_error_text(code));
    }

    // How a path that exists but holds no regular file is refused: a directory with the system's own text,
    // anything else (FIFO, socket, device) with a message of ours.
    std::unexpected<std::string> not_regular_file(mode_t mode)
    {
        if (S_ISDIR(mode))
            return os_failure(EISDIR);
        return std::unexpected(std::string("Not a regular file"));
    }

    [[nodiscard]] int write_all(int fd, std::string_view bytes)
    {
        while (!bytes.empty()) {
            auto written = ::write(fd, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return 0;
    }

    // Writes all of `bytes` to the file, has them reach the disk and closes it.
    [[nodiscard]] std::expected<void, std::string> write_synced(UniqueFd fd, std::string_view bytes)
    {
        if (int error = write_all(fd.get(), bytes))
            return os_failure(error);
        if (::fsync(fd.get()) != 0)
            return os_failure(errno);
        if (::close(fd.release()) != 0)
            return os_failure(errno);
        return {};
    }

    // The file a write to `path` lands in: the target of a symbolic link, else `path` itself.
    std::expected<std::filesystem::path, std::string> write_target(std::filesystem::path const& path)
    {
        struct stat info { };
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::error_code error;
        auto target = std::filesystem::canonical(path, error);
        if (error)
            return os_failure(error.value());
        return target;
    }

    // Removes the temporary file unless the rename has taken it.
    class TemporaryFile {
    public:
        explicit TemporaryFile(std::string path) : m_path(std::move(path)) { }
        ~TemporaryFile()
        {
            if (!m_path.empty())
                ::unlink(m_path.c_str());
        }
        TemporaryFile(TemporaryFile const&) = delete;
        TemporaryFile& operator=(TemporaryFile const&) = delete;

        [[nodiscard]] std::string const& path() const { return m_path; }
        void keep() { m_path.clear(); }

    private:
        std::string m_path;
    };

    // Writes `bytes` to a new file beside `target`, lets them reach the disk and renames the new file over
    // `target`, so a crash at any moment leaves either the old or the new content. The new file has `mode`.
    std::expected<void, std::string> write_through_temporary(
        std::filesystem::path const& target, std::string_view bytes, mode_t mode)
    {
        auto folder = target.parent_path();
        // Built by appending: g++ 12 at -O3 misreads "." + string as an overlapping copy (-Wrestrict).
        std::string hidden_name = ".";
        hidden_name += target.filename().string();
        hidden_name += ".XXXXXX";
        std::string pattern = (folder / hidden_name).string();
        // mkostemp creates the file with mode 0600 whatever the umask says.
        UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));
        if (!fd)
            return os_failure(errno);
        TemporaryFile temporary(pattern);
        if (mode != 0600 && ::fchmod(fd.get(), mode) != 0)
            return os_failure(errno);
        if (auto written = write_synced(std::move(fd), bytes); !written)
            return written;
        if (::rename(temporary.path().c_str(), target.c_str()) != 0)
            return os_failure(errno);
        temporary.keep();
        // Makes the rename itself durable. Some file systems cannot sync a folder; the content is safe either
        // way.
        if (UniqueFd dir_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir_fd)
            (void)::fsync(dir_fd.get());
        return {};
    }

} // namespace

std::expected<std::optional<std::string>, std::string> read_regular_file(std::filesystem::path const& path)
{
    // Non-blocking, so opening a FIFO returns at once instead of waiting for a writer.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd) {
        if (errno == ENOENT)
            return std::nullopt;
        return os_failure(errno);
    }
    struct stat info { };
    if (::fstat(fd.get(), &info) != 0)
        return os_failure(errno);
    if (!S_ISREG(info.st_mode))
        return not_regular_file(info.st_mode);
    std::string content;
    char buffer[65536];
    while (true) {
        auto count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return os_failure(errno);
        }
        if (count == 0)
            return content;
        content.append(buffer, static_cast<std::size_t>(count));
    }
}

std::expected<void, std::string> create_private_dirs(std::filesystem::path const& dir)
{
    std::filesystem::path prefix;
    for (auto const& part : dir) {
        prefix /= part;
        if (::mkdir(prefix.c_str(), 0700) == 0)
            continue;
        if (errno != EEXIST)
            return os_failure(errno);
        struct stat info { };
        if (::stat(prefix.c_str(), &info) != 0)
            return os_failure(errno);
        if (!S_ISDIR(info.st_mode))
            return os_failure(ENOTDIR);
    }
    return {};
}

std::expected<void, std::string> create_new_file(
    std::filesystem::path const& path, std::string_view bytes, mode_t mode)
{
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!fd)
        return os_failure(errno);
    auto written = write_synced(std::move(fd), bytes);
    // The file is ours alone until it is whole: a half-written one is not left behind.
    if (!written)
        ::unlink(path.c_str());
    return written;
}

std::expected<void, std::string> replace_file(
    std::filesystem::path const& path, std::string_view bytes, mode_t mode)
{
    auto target = write_target(path);
    if (!target)
        return std::unexpected(std::move(target.error()));
    struct stat info { };
    if (::stat(target->c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            return not_regular_file(info.st_mode);
    } else if (errno != ENOENT) {
        return os_failure(errno);
    }
    return write_through_temporary(*target, bytes, mode);
}

std::expected<void, std::string> write_keeping_mode(std::filesystem::path const& path, std::string_view bytes)
{
    struct stat info { };
    if (::lstat(path.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            return not_regular_file(info.st_mode);
        return write_through_temporary(path, bytes, info.st_mode & 07777);
    }
    if (errno != ENOENT)
        return os_failure(errno);
    // There is no old content to keep safe, so the file is written in place; the system applies the umask.
    return create_new_file(path, bytes, 0666);
}

} // namespace kestrow
