#include "project_files/file_text.h"

#include "base/error_text.h"
#include "base/text.h"
#include "platform/unique_fd.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrow {

namespace {

    constexpr std::string_view not_a_file = "Selected path is not a file";

    // Opens `path` for reading when it is a regular file. The type is checked before opening, so no device
    // is ever opened, and again on the open descriptor, so a file swapped in between is caught; O_NONBLOCK
    // keeps a FIFO swapped in from blocking the open.
    struct OpenTextFile {
        UniqueFd fd;
        // The size when it was opened.
        std::size_t size = 0;
    };

    std::expected<OpenTextFile, std::string> open_regular_file(std::filesystem::path const& path)
    {
        struct stat info { };
        if (::stat(path.c_str(), &info) != 0)
            return std::unexpected(os_error_text(errno));
        if (!S_ISREG(info.st_mode))
            return std::unexpected(std::string(not_a_file));
        UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!file)
            return std::unexpected(os_error_text(errno));
        if (::fstat(file.get(), &info) != 0)
            return std::unexpected(os_error_text(errno));
        if (!S_ISREG(info.st_mode))
            return std::unexpected(std::string(not_a_file));
        return OpenTextFile {std::move(file), static_cast<std::size_t>(info.st_size)};
    }

    // The same, for a file of at most max_text_file_size bytes.
    std::expected<OpenTextFile, std::string> open_text_file(std::filesystem::path const& path)
    {
        auto file = open_regular_file(path);
        if (file && file->size > max_text_file_size)
            return std::unexpected(std::string(file_too_large_text));
        return file;
    }

    // Hands the file's bytes to `take` chunk by chunk; a file that grew past the limit while it was read is
    // refused like one that was too large from the start.
    template<class Take>
    std::expected<void, std::string> read_chunks(std::filesystem::path const& path, Take take)
    {
        auto file = open_text_file(path);
        if (!file)
            return std::unexpected(std::move(file.error()));
        std::array<char, 65536> buffer;
        std::uint64_t total = 0;
        while (true) {
            auto count = ::read(file->fd.get(), buffer.data(), buffer.size());
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                return std::unexpected(os_error_text(errno));
            if (count == 0)
                return {};
            total += static_cast<std::uint64_t>(count);
            if (total > max_text_file_size)
                return std::unexpected(std::string(file_too_large_text));
            take(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
        }
    }

    // The whole file, read straight into the text it becomes: room for the size it had when opened and one
    // byte more, so the end is seen in the first pass; a file that grew meanwhile gets more room, up to one
    // byte past the limit, which refuses it.
    std::expected<std::string, std::string> read_bytes(std::filesystem::path const& path)
    {
        auto file = open_text_file(path);
        if (!file)
            return std::unexpected(std::move(file.error()));
        std::string bytes;
        auto room = file->size + 1;
        while (true) {
            int error = 0;
            bool ended = false;
            auto had = bytes.size();
            auto total = std::min<std::size_t>(had + room, max_text_file_size + 1);
            bytes.resize_and_overwrite(total, [&](char* data, std::size_t size) {
                auto filled = had;
                while (filled < size) {
                    auto count = ::read(file->fd.get(), data + filled, size - filled);
                    if (count < 0 && errno == EINTR)
                        continue;
                    if (count <= 0) {
                        error = count < 0 ? errno : 0;
                        ended = count == 0;
                        break;
                    }
                    filled += static_cast<std::size_t>(count);
                }
                return filled;
            });
            if (error != 0)
                return std::unexpected(os_error_text(error));
            if (bytes.size() > max_text_file_size)
                return std::unexpected(std::string(file_too_large_text));
            if (ended)
                return bytes;
            room = std::max<std::size_t>(bytes.size(), 65536);
        }
    }

    // Lines of text that arrives in pieces. A line feed is never part of an ill-formed sequence, so counting
    // bytes counts the decoded text's lines.
    class LineCount {
    public:
        void add(std::string_view piece)
        {
            if (piece.empty())
                return;
            m_line_feeds += static_cast<std::uint32_t>(std::ranges::count(piece, '\n'));
            m_last = piece.back();
        }
        // A last line without a line feed counts; no text has no lines.
        [[nodiscard]] std::uint32_t lines() const { return m_line_feeds + (m_last == '\n' ? 0 : 1); }

    private:
        std::uint32_t m_line_feeds = 0;
        char m_last = '\n';
    };

    // The path a symbolic link at `path` holds; none when `path` is no link.
    std::expected<std::optional<std::string>, std::string> link_target(std::filesystem::path const& path)
    {
        struct stat info { };
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return std::nullopt;
        std::string target(PATH_MAX, '\0');
        auto length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            return std::unexpected(os_error_text(errno));
        target.resize(static_cast<std::size_t>(length));
        return target;
    }

} // namespace

std::expected<std::string, std::string> read_text_lossy(std::filesystem::path const& path)
{
    auto bytes = read_bytes(path);
    if (!bytes || is_utf8(*bytes))
        return bytes;
    return utf8_lossy(*bytes);
}

std::expected<std::string, std::string> read_text_bytes(std::filesystem::path const& path)
{
    return read_bytes(path);
}

bool looks_binary(std::string_view bytes)
{
    return bytes.substr(0, binary_probe_size).find('\0') != std::string_view::npos;
}

std::expected<BinaryProbe, std::string> probe_binary(std::filesystem::path const& path)
{
    auto file = open_regular_file(path);
    if (!file)
        return std::unexpected(std::move(file.error()));
    std::array<char, binary_probe_size> head;
    std::size_t filled = 0;
    while (filled < head.size()) {
        auto count = ::read(file->fd.get(), head.data() + filled, head.size() - filled);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::unexpected(os_error_text(errno));
        if (count == 0)
            break;
        filled += static_cast<std::size_t>(count);
    }
    return BinaryProbe {.is_binary = looks_binary({head.data(), filled}), .size = file->size};
}

std::expected<std::uint32_t, std::string> count_text_lines(std::filesystem::path const& path)
{
    LineCount count;
    auto target = link_target(path);
    if (!target)
        return std::unexpected(std::move(target.error()));
    if (*target) {
        count.add(**target);
        return count.lines();
    }
    auto read = read_chunks(path, [&](std::string_view chunk) { count.add(chunk); });
    if (!read)
        return std::unexpected(std::move(read.error()));
    return count.lines();
}

} // namespace kestrow
