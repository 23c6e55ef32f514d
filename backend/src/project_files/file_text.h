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

// The whole file's bytes under the same rules, undecoded: for a file whose text is written back, where a
// replaced byte would be lost, so the caller looks at what the bytes are first.
std::expected<std::string, std::string> read_text_bytes(std::filesystem::path const& path);

// How many bytes at a file's start git looks at to tell binary from text.
inline constexpr std::size_t binary_probe_size = 8000;

// Whether git would call a file that begins with `bytes` binary: a NUL among its first binary_probe_size
// bytes (git's own test; a repository's attributes can say more, and are not read here).
bool looks_binary(std::string_view bytes);

struct BinaryProbe {
    bool is_binary = false;
    // The file's size when it was opened.
    std::uint64_t size = 0;
};

// The same test on a regular file, reading only its first bytes, so a file of any size can be told binary
// and given a size. The error is the system's error text or "Selected path is not a file".
std::expected<BinaryProbe, std::string> probe_binary(std::filesystem::path const& path);

// The number of lines of the file, read under the same rules: a last line without a line feed counts, an
// empty file has none. A symbolic link counts as git records it, the lines of the path it holds: what it
// points to is never opened, as it may lie anywhere.
std::expected<std::uint32_t, std::string> count_text_lines(std::filesystem::path const& path);

} // namespace kestrow
