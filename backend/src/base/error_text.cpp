#include "base/error_text.h"

#include "base/text.h"

#include <cstring>
#include <fmt/format.h>

namespace kestrow {

std::string os_error_text(int code)
{
    char buffer[256];
    // The GNU strerror_r returns a pointer that may or may not point into the buffer.
    char const* message = strerror_r(code, buffer, sizeof buffer);
    std::string_view text = message;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return fmt::format("{} (os error {})", text, code);
}

std::string echoed_input(std::string_view value, std::size_t limit)
{
    if (value.size() <= limit)
        return std::string(value);
    return fmt::format("{}…", value.substr(0, utf8_cut(value, limit)));
}

} // namespace kestrow
