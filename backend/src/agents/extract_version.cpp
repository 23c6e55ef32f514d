#include "agents/extract_version.h"

#include <algorithm>

namespace kestrow::agents {

namespace {

    bool is_digit(char c)
    {
        return c >= '0' && c <= '9';
    }

    bool is_version_character(char c)
    {
        return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' || c == '-'
            || c == '+';
    }

} // namespace

std::optional<std::string> extract_version(std::string_view text)
{
    // A run that starts at any digit of a stretch of version characters ends where the stretch ends, and
    // the earliest start holds the most dots. So each stretch needs one look from its first digit, which
    // keeps a megabyte of digits linear. Bytes stand for characters here: every byte of a non-ASCII
    // character lies outside the set.
    std::size_t position = 0;
    while (position < text.size()) {
        auto stretch_end = position;
        while (stretch_end < text.size() && is_version_character(text[stretch_end]))
            ++stretch_end;
        auto stretch = text.substr(position, stretch_end - position);
        auto first_digit = std::ranges::find_if(stretch, is_digit);
        if (first_digit != stretch.end()) {
            auto run = stretch.substr(static_cast<std::size_t>(first_digit - stretch.begin()));
            if (std::ranges::count(run, '.') >= 2)
                return std::string(run);
        }
        position = std::max(stretch_end, position + 1);
    }
    return std::nullopt;
}

} // namespace kestrow::agents
