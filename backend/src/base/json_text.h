#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrow {

// `text`, which must be well-formed UTF-8, as a JSON string literal, byte for byte as the JSON library writes
// it: the quote, the backslash and the control characters escaped, everything else copied in runs. Terminal
// output comes in megabytes, and is almost all text that needs no escape.
std::string json_string_literal(std::string_view text);

// The text a JSON string literal stands for, when `json` is one and nothing else: the escapes decoded, a
// surrogate pair as the one character it encodes and a lone surrogate as U+FFFD, as the page's parser takes
// it. Nothing for any other JSON value or a malformed literal.
std::optional<std::string> json_string_value(std::string_view json);

// Appends `text` as a JSON string literal, byte for byte as the JSON library writes it with ill-formed UTF-8
// replaced, whatever the bytes: well-formed text in runs as above, anything else through the library. For
// answers written as text without building a JSON value first.
void append_json_string(std::string& out, std::string_view text);

// Appends `number` as the JSON library writes an unsigned integer.
void append_json_number(std::string& out, std::uint64_t number);

// Appends the text as append_json_string does, or `null` when there is none.
inline void append_json_string_or_null(std::string& out, std::optional<std::string> const& text)
{
    if (text)
        append_json_string(out, *text);
    else
        out += "null";
}

// Appends `items` as a JSON array, each item written by `write_item(out, item)`.
template<class Items, class WriteItem>
void append_json_array(std::string& out, Items const& items, WriteItem const& write_item)
{
    out += '[';
    bool first = true;
    for (auto const& item : items) {
        if (!first)
            out += ',';
        first = false;
        write_item(out, item);
    }
    out += ']';
}

// Appends `true` or `false`.
inline void append_json_bool(std::string& out, bool value)
{
    out += value ? "true" : "false";
}

} // namespace kestrow
