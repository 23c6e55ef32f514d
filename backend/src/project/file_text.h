#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace kestrow {

// The largest file shown as text; a bigger one is refused rather than held in memory whole.
inline constexpr std::uint64_t max_text_file_size = 64 * 1024 * 1024;
inline constexpr std::string_view file_too_large_text = "File is too large to show (over 64 MiB)";

// The whole file as text, each invalid UTF-8 sequence replaced by U+FFFD, nothing else changed. Only a
// regular file is read (a FIFO or a device is refused at once, never waited on), and only up to
// max_text_file_size. The error is the system's error text, "Selected path is not a file" or the too-large
// message.
std::expected<std::string, std::string> read_text_lossy(std::filesystem::path const& path);

// The whole file as text under the same rules, refused with "File is not valid UTF-8 text" when its
// bytes are not UTF-8: for a file whose text is written back, where a replaced byte would be lost.
std::expected<std::string, std::string> read_text_strict(std::filesystem::path const& path);

// The number of lines of the file, read under the same rules: a last line without a line feed counts, an
// empty file has none. A symbolic link counts as git records it, the lines of the path it holds: what it
// points to is never opened, as it may lie anywhere.
std::expected<std::uint32_t, std::string> count_text_lines(std::filesystem::path const& path);

} // namespace kestrow
