#pragma once

#include "core/text.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kestrow {

// The first N fields of a record that git printed with `separator` between its fields, each trimmed of white
// space. A field the record lacks is empty; fields after the Nth are ignored.
template<std::size_t N>
std::array<std::string_view, N> split_fields(std::string_view record, char separator)
{
    std::array<std::string_view, N> fields {};
    for (auto& field : fields) {
        auto end = record.find(separator);
        field = trim_whitespace(record.substr(0, end));
        if (end == std::string_view::npos)
            break;
        record.remove_prefix(end + 1);
    }
    return fields;
}

// A count git printed: an unsigned 32-bit decimal, a leading "+" allowed; 0 for anything else (a binary
// file's "-", no text, a number too large).
inline std::uint32_t count_or_zero(std::string_view text)
{
    if (text.starts_with('+'))
        text.remove_prefix(1);
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return 0;
    return value;
}

// The words of `text`, split at runs of ASCII white space: git's lists of numbers and hashes.
inline std::vector<std::string_view> split_at_blanks(std::string_view text)
{
    constexpr std::string_view blanks = " \t\n\r\f\v";
    std::vector<std::string_view> words;
    for (auto start = text.find_first_not_of(blanks); start != std::string_view::npos;
         start = text.find_first_not_of(blanks)) {
        text.remove_prefix(start);
        words.push_back(text.substr(0, text.find_first_of(blanks)));
        text.remove_prefix(words.back().size());
    }
    return words;
}

} // namespace kestrow
