#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrow {

// The text every I/O failure reaches the page with: the system's message for `code` followed by
// " (os error N)", for example "No such file or directory (os error 2)".
std::string os_error_text(int code);

// How many bytes of a value an error text repeats.
inline constexpr std::size_t echoed_input_limit = 64;

// A value from the caller as an error text repeats it: whole when it is at most `limit` bytes, else its first
// bytes up to `limit`, cut where a UTF-8 character starts, followed by "…". An argument can be 64 MiB; the
// error that refuses it stays short.
std::string echoed_input(std::string_view value, std::size_t limit = echoed_input_limit);

} // namespace kestrow
