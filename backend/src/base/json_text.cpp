#include "base/json_text.h"

#include "base/text.h"

#include <charconv>
#include <cstring>
#include <nlohmann/json.hpp>

namespace kestrow {

namespace {

    constexpr bool needs_escape(unsigned char byte)
    {
        return byte < 0x20 || byte == '"' || byte == '\\';
    }

    void append_escape(unsigned char byte, std::string& out)
    {
        switch (byte) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '\b':
            out += "\\b";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            constexpr std::string_view hex = "0123456789abcdef";
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    }

    // Whether none of the eight bytes of `word` needs a look of its own: each is ASCII, no control character,
    // no quote and no backslash.
    constexpr bool plain_word(std::uint64_t word)
    {
        constexpr std::uint64_t ones = 0x0101010101010101;
        constexpr std::uint64_t highs = 0x8080808080808080;
        auto has_zero = [](std::uint64_t w) { return (w - ones) & ~w & highs; };
        // A byte below 0x20 borrows when 0x20 is taken from it; a byte of 0x80 or more has its high bit set.
        auto below_space = (word - 0x20 * ones) & ~word & highs;
        return ((word & highs) | below_space | has_zero(word ^ ('"' * ones)) | has_zero(word ^ ('\\' * ones)))
            == 0;
    }

    // Appends `text` with every byte JSON does not take as it is escaped, the rest copied in runs.
    void append_escaped(std::string& out, std::string_view text)
    {
        std::size_t run_start = 0;
        std::size_t position = 0;
        while (position < text.size()) {
            if (text.size() - position >= 8) {
                std::uint64_t word;
                std::memcpy(&word, text.data() + position, 8);
                if (plain_word(word)) {
                    position += 8;
                    continue;
                }
            }
            auto byte = static_cast<unsigned char>(text[position]);
            if (needs_escape(byte)) {
                out.append(text.substr(run_start, position - run_start));
                append_escape(byte, out);
                run_start = position + 1;
            }
            ++position;
        }
        out.append(text.substr(run_start));
    }

} // namespace

void append_json_string(std::string& out, std::string_view text)
{
    if (!is_utf8(text)) {
        // The library's own replacement, exactly.
        out += nlohmann::ordered_json(text).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        return;
    }
    out += '"';
    append_escaped(out, text);
    out += '"';
}

void append_json_number(std::string& out, std::uint64_t number)
{
    char digits[20];
    auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    out.append(digits, end);
}

std::string json_string_literal(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8 + 2);
    out += '"';
    append_escaped(out, text);
    out += '"';
    return out;
}

} // namespace kestrow
