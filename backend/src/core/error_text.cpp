#include "core/error_text.h"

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
    auto cut = limit;
    // Back over the continuation bytes of a character that would be cut in two (at most three of them).
    for (std::size_t step = 0; step < 3 && cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80;
         ++step)
        --cut;
    return fmt::format("{}…", value.substr(0, cut));
}

} // namespace kestrow
