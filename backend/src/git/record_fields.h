#pragma once

#include "base/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kestrow {

// Takes the next field, ended by `separator`, off the front of `rest`; a last field without one counts.
inline std::string_view take_field(std::string_view& rest, char separator)
{
    auto end = rest.find(separator);
    auto field = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return field;
}

// The records of a listing that git printed from a format ending every field with a NUL ("%x00" in a log
// format, "%00" in a for-each-ref one), with a line feed after each record; each record's fields are trimmed
// of white space. No field can hold a NUL and none begins with a line feed, so a NUL followed by a line feed
// ends a record whatever its fields hold (a commit subject, an author's name, an upstream taken from the
// repository's own configuration). A record without exactly N fields is dropped, so nothing damaged shifts
// the fields of another.
template<std::size_t N>
std::vector<std::array<std::string_view, N>> split_records(std::string_view listing)
{
    constexpr std::string_view record_end("\0\n", 2);
    std::vector<std::array<std::string_view, N>> records;
    while (!listing.empty()) {
        auto end = listing.find(record_end);
        auto record = listing.substr(0, end);
        listing.remove_prefix(end == std::string_view::npos ? listing.size() : end + record_end.size());
        // The last record has lost its line feed where the listing was trimmed; without its NUL it was cut.
        if (end == std::string_view::npos && !record.ends_with('\0'))
            break;
        if (end == std::string_view::npos)
            record.remove_suffix(1);
        if (std::ranges::count(record, '\0') != N - 1)
            continue;
        std::array<std::string_view, N> fields;
        for (auto& field : fields)
            field = trim_whitespace(take_field(record, '\0'));
        records.push_back(fields);
    }
    return records;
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
