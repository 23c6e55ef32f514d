#pragma once

#include <string>

namespace kestrow {

// The text every I/O failure reaches the page with: the system's message for `code` followed by
// " (os error N)", for example "No such file or directory (os error 2)".
std::string os_error_text(int code);

} // namespace kestrow
