#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

namespace kestrow {

// The fields of a /proc/<pid>/stat line after the program name. The name stands in parentheses and may itself
// hold blanks and parentheses, so the fields start after the line's last ')'. fields[0] is the state, the
// third field of the whole line; none when the line has no ')'.
[[nodiscard]] std::vector<std::string_view> proc_stat_fields(std::string_view line);

// A decimal number that is the whole of `text`, as /proc writes its figures and process ids.
template<class Number>
[[nodiscard]] std::optional<Number> proc_number(std::string_view text)
{
    Number value {};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace kestrow
