#include "skills/front_matter.h"

#include "base/text.h"

namespace kestrow {

namespace {

    // Without an opening "---", reading stops at the line of this index.
    constexpr std::size_t unopened_line_limit = 21;

    constexpr std::string_view name_key = "name:";
    constexpr std::string_view description_key = "description:";

    std::string_view strip_every(std::string_view text, char quote)
    {
        while (!text.empty() && text.front() == quote)
            text.remove_prefix(1);
        while (!text.empty() && text.back() == quote)
            text.remove_suffix(1);
        return text;
    }

    // White space that the quotes kept inside stays: "' x'" gives " x".
    std::string clean_value(std::string_view value)
    {
        return std::string(strip_every(strip_every(trim_whitespace(value), '"'), '\''));
    }

} // namespace

FrontMatter read_skill_front_matter(std::string_view text, std::string_view id)
{
    FrontMatter found {.name = std::string(id)};
    bool block_open = false;
    // Lines end at a line feed, which takes one carriage return before it along; a lone carriage return
    // stays in its line, and a final line feed starts no empty line.
    std::size_t start = 0;
    for (std::size_t index = 0; start < text.size(); ++index) {
        auto end = text.find('\n', start);
        auto line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? text.size() : end + 1;
        if (end != std::string_view::npos && line.ends_with('\r'))
            line.remove_suffix(1);
        line = trim_whitespace(line);

        if (line == "---") {
            if (index == 0) {
                block_open = true;
                continue;
            }
            if (block_open || index >= unopened_line_limit)
                break;
            continue;
        }
        if (!block_open && index >= unopened_line_limit)
            break;
        if (line.starts_with(name_key))
            found.name = clean_value(line.substr(name_key.size()));
        else if (line.starts_with(description_key))
            found.description = clean_value(line.substr(description_key.size()));
    }
    return found;
}

} // namespace kestrow
