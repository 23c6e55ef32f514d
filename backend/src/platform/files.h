#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace kestrow {

// The whole content of the regular file at `path`, or nullopt when nothing is there. A directory, FIFO,
// socket or device of that name is refused without waiting on it. Errors are display texts.
[[nodiscard]] std::expected<std::optional<std::string>, std::string> read_regular_file(
    std::filesystem::path const& path);

// Creates `dir` and each missing parent with mode 0700; folders that exist already are left as they are.
[[nodiscard]] std::expected<void, std::string> create_private_dirs(std::filesystem::path const& dir);

// Creates `path` as a new regular file holding `bytes`, with `mode` under the umask, and has it reach the
// disk before returning; a file it could not fill is removed again. Anything already at the path, a symbolic
// link included, is refused (EEXIST), never followed or replaced.
[[nodiscard]] std::expected<void, std::string> create_new_file(
    std::filesystem::path const& path, std::string_view bytes, mode_t mode);

// Makes `bytes` the content of `path` all at once: they go to a new file beside it, reach the disk, and the
// new file is renamed over the old one, so a crash at any moment leaves either the old or the new content.
// The file ends with `mode` (0600 unless given). A symbolic link is followed to its target; a path that holds
// anything but a regular file is refused.
[[nodiscard]] std::expected<void, std::string> replace_file(
    std::filesystem::path const& path, std::string_view bytes, mode_t mode = 0600);

// Makes `bytes` the content of the regular file at `path` the same way, keeping its permissions; where
// nothing is there yet, creates the file with the permissions any new file gets (0666 less the umask). `path`
// itself must be the file: a symbolic link is refused like a folder or a device.
[[nodiscard]] std::expected<void, std::string> write_keeping_mode(
    std::filesystem::path const& path, std::string_view bytes);

} // namespace kestrow
