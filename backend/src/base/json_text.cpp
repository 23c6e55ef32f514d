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

    constexpr std::uint64_t each_byte = 0x0101010101010101;
    constexpr std::uint64_t high_bits = 0x8080808080808080;

    // Whether none of the eight bytes of `word` ends a run of a literal's text: no control character, no
    // quote and no backslash. A byte of 0x80 or more is text.
    constexpr bool literal_text_word(std::uint64_t word)
    {
        auto has_zero = [](std::uint64_t w) { return (w - each_byte) & ~w & high_bits; };
        // A byte below 0x20 borrows when 0x20 is taken from it; a byte of 0x80 or more has its high bit set.
        auto below_space = (word - 0x20 * each_byte) & ~word & high_bits;
        return (below_space | has_zero(word ^ ('"' * each_byte)) | has_zero(word ^ ('\\' * each_byte))) == 0;
    }

    // Whether none of the eight bytes of `word` needs a look of its own when it is escaped: each is ASCII and
    // literal text.
    constexpr bool plain_word(std::uint64_t word)
    {
        return (word & high_bits) == 0 && literal_text_word(word);
    }

    // Whether the eight bytes of `text` from `position` on are there and pass `test` as one word.
    bool next_word_passes(std::string_view text, std::size_t position, bool (*test)(std::uint64_t))
    {
        if (text.size() - position < 8)
            return false;
        std::uint64_t word;
        std::memcpy(&word, text.data() + position, 8);
        return test(word);
    }

    // Appends `text` with every byte JSON does not take as it is escaped, the rest copied in runs.
    void append_escaped(std::string& out, std::string_view text)
    {
        std::size_t run_start = 0;
        std::size_t position = 0;
        while (position < text.size()) {
            if (next_word_passes(text, position, plain_word)) {
                position += 8;
                continue;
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

    std::optional<char32_t> hex_quad(std::string_view digits)
    {
        if (digits.size() < 4)
            return std::nullopt;
        std::uint32_t value = 0;
        auto const* end = digits.data() + 4;
        if (std::from_chars(digits.data(), end, value, 16).ptr != end)
            return std::nullopt;
        return static_cast<char32_t>(value);
    }

    constexpr bool is_high_surrogate(char32_t unit)
    {
        return unit >= 0xD800 && unit <= 0xDBFF;
    }

    constexpr bool is_low_surrogate(char32_t unit)
    {
        return unit >= 0xDC00 && unit <= 0xDFFF;
    }

    // Decodes the four digits of a \u escape at the front of `digits`, with the low surrogate's escape after
    // them when they are a high one; answers how many bytes it took.
    std::optional<std::size_t> append_unicode_escape(std::string_view digits, std::string& out)
    {
        auto unit = hex_quad(digits);
        if (!unit)
            return std::nullopt;
        if (is_high_surrogate(*unit) && digits.substr(4, 2) == "\\u") {
            if (auto low = hex_quad(digits.substr(6)); low && is_low_surrogate(*low)) {
                append_utf8(out, 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
                return 10;
            }
        }
        append_utf8(out, is_high_surrogate(*unit) || is_low_surrogate(*unit) ? U'\uFFFD' : *unit);
        return 4;
    }

    std::optional<char> simple_escape(char letter)
    {
        switch (letter) {
        case '"':
        case '\\':
        case '/':
            return letter;
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        default:
            return std::nullopt;
        }
    }

    // Decodes the escape at the front of `rest` (what follows its backslash); answers how many bytes it took.
    std::optional<std::size_t> append_unescaped(std::string_view rest, std::string& out)
    {
        if (rest.empty())
            return std::nullopt;
        if (rest.front() == 'u') {
            auto taken = append_unicode_escape(rest.substr(1), out);
            return taken ? std::optional(*taken + 1) : std::nullopt;
        }
        auto letter = simple_escape(rest.front());
        if (!letter)
            return std::nullopt;
        out += *letter;
        return 1;
    }

} // namespace

std::optional<std::string> json_string_value(std::string_view json)
{
    if (json.size() < 2 || json.front() != '"')
        return std::nullopt;
    std::string out;
    out.reserve(json.size());
    // Text between escapes is copied in runs: terminal output has an escape or two per line.
    std::size_t run_start = 1;
    for (std::size_t position = 1; position < json.size();) {
        if (next_word_passes(json, position, literal_text_word)) {
            position += 8;
            continue;
        }
        auto byte = static_cast<unsigned char>(json[position]);
        if (!needs_escape(byte)) {
            ++position;
            continue;
        }
        out.append(json.substr(run_start, position - run_start));
        if (byte == '"')
            return position + 1 == json.size() ? std::optional(std::move(out)) : std::nullopt;
        auto taken = byte == '\\' ? append_unescaped(json.substr(position + 1), out) : std::nullopt;
        if (!taken)
            return std::nullopt;
        position += 1 + *taken;
        run_start = position;
    }
    return std::nullopt;
}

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
