/*
 * Checks, repairs, cuts and trims UTF-8 text. The strict check and the lossy copy share one
 * description of valid sequences, so utf8_lossy leaves unchanged what is_utf8 accepts. Cutting and
 * trimming find character borders by continuation bytes alone, so trimming expects text that is
 * already well-formed.
 */
#include "base/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kestrow {

namespace {

    constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

    struct SequenceShape {
        std::size_t length; // 0 for a byte that can never start a sequence
        std::uint8_t second_low;
        std::uint8_t second_high;
    };

    // The well-formed byte sequences of UTF-8: the lead byte fixes the length and the range of the second
    // byte; every later byte lies in 80..BF.
    SequenceShape shape_of(std::uint8_t lead)
    {
        if (lead < 0x80)
            return {1, 0, 0};
        // C0 and C1 could only start overlong forms, so two-byte leads begin at C2. The narrower
        // second bytes below keep out overlong forms (E0, F0), surrogates (ED) and values above
        // U+10FFFF (F4).
        if (lead >= 0xC2 && lead <= 0xDF)
            return {2, 0x80, 0xBF};
        if (lead == 0xE0)
            return {3, 0xA0, 0xBF};
        if (lead == 0xED)
            return {3, 0x80, 0x9F};
        if (lead >= 0xE1 && lead <= 0xEF)
            return {3, 0x80, 0xBF};
        if (lead == 0xF0)
            return {4, 0x90, 0xBF};
        if (lead >= 0xF1 && lead <= 0xF3)
            return {4, 0x80, 0xBF};
        if (lead == 0xF4)
            return {4, 0x80, 0x8F};
        return {0, 0, 0};
    }

    bool fits(std::uint8_t byte, std::size_t index, SequenceShape const& shape)
    {
        if (index == 1)
            return byte >= shape.second_low && byte <= shape.second_high;
        return byte >= 0x80 && byte <= 0xBF;
    }

} // namespace

// Returns how many bytes were consumed. With Utf8Input::Continues, a sequence cut off by the end
// is neither written nor counted, so the caller has to pass those bytes again in front of the next
// ones.
std::size_t append_utf8_lossy(std::string_view bytes, std::string& out, Utf8Input input)
{
    // Well-formed bytes are copied in runs, not one sequence at a time: terminal output is almost all valid.
    std::size_t run_start = 0;
    std::size_t position = 0;
    auto flush_run = [&] { out.append(bytes.substr(run_start, position - run_start)); };
    while (position < bytes.size()) {
        auto lead = static_cast<std::uint8_t>(bytes[position]);
        if (lead < 0x80) {
            ++position;
            continue;
        }
        auto shape = shape_of(lead);
        // Counts the bytes that fit the sequence so far, 0 for an impossible lead. E2 82 41 stops
        // at 2: E2 82 becomes one replacement character and 41 is read afresh as "A".
        std::size_t valid = shape.length == 0 ? 0 : 1;
        while (valid > 0 && valid < shape.length && position + valid < bytes.size()
            && fits(static_cast<std::uint8_t>(bytes[position + valid]), valid, shape))
            ++valid;
        if (valid > 0 && valid == shape.length) {
            position += valid;
            continue;
        }
        // The run has to go out before the replacement to keep the order, and before the early
        // return because its bytes count as consumed.
        flush_run();
        bool cut_by_end = valid > 0 && position + valid == bytes.size();
        if (cut_by_end && input == Utf8Input::Continues)
            return position;
        // A maximal ill-formed subpart: the lead byte and the continuation bytes that still fitted, or a byte
        // that can never start a sequence.
        out += replacement_character;
        position += std::max<std::size_t>(valid, 1);
        run_start = position;
    }
    flush_run();
    return position;
}

std::string utf8_lossy(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    // With Ends a cut-off tail is replaced too, so nothing is left over and the returned count can
    // be ignored.
    append_utf8_lossy(bytes, text, Utf8Input::Ends);
    return text;
}

bool is_utf8(std::string_view bytes)
{
    std::size_t position = 0;
    while (position < bytes.size()) {
        // Eight ASCII bytes at a time: almost all text is ASCII.
        if (bytes.size() - position >= 8) {
            std::uint64_t word;
            // memcpy reads the word at any alignment. Byte order does not matter, as the mask
            // tests the top bit of every byte.
            std::memcpy(&word, bytes.data() + position, 8);
            if ((word & 0x8080808080808080) == 0) {
                position += 8;
                continue;
            }
        }
        auto shape = shape_of(static_cast<std::uint8_t>(bytes[position]));
        if (shape.length == 0 || bytes.size() - position < shape.length)
            return false;
        for (std::size_t i = 1; i < shape.length; ++i) {
            if (!fits(static_cast<std::uint8_t>(bytes[position + i]), i, shape))
                return false;
        }
        position += shape.length;
    }
    return true;
}

std::expected<std::string, std::string> utf8_text(std::string bytes)
{
    // Ill-formed bytes are refused here, not replaced as in utf8_lossy.
    if (!is_utf8(bytes))
        return std::unexpected(std::string("stream did not contain valid UTF-8"));
    return bytes;
}

namespace {

    bool is_white_space(char32_t c)
    {
        return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
            || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F
            || c == 0x3000;
    }

    char32_t decode_at(std::string_view text, std::size_t position, std::size_t length)
    {
        auto lead = static_cast<std::uint8_t>(text[position]);
        if (length == 1)
            return lead;
        // The mask keeps the lead's payload bits: 1F for length 2, 0F for 3, 07 for 4. E3 80 80
        // gives 3, then C0, then 3000, which counts as white space.
        char32_t value = lead & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i)
            value = (value << 6) | (static_cast<std::uint8_t>(text[position + i]) & 0x3F);
        return value;
    }

    std::size_t length_at(std::string_view text, std::size_t position)
    {
        std::size_t length = 1;
        while (position + length < text.size() && continues_utf8_character(text[position + length]))
            ++length;
        return length;
    }

} // namespace

bool continues_utf8_character(char byte)
{
    return (static_cast<std::uint8_t>(byte) & 0xC0) == 0x80;
}

// The value is not checked, so callers must keep out surrogates and anything above U+10FFFF.
// U+20AC splits into 2, 02 and 2C and is written as E2 82 AC.
void append_utf8(std::string& out, char32_t code_point)
{
    auto add = [&out](char32_t byte) { out += static_cast<char>(byte); };
    if (code_point < 0x80) {
        add(code_point);
    } else if (code_point < 0x800) {
        add(0xC0 | (code_point >> 6));
        add(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        add(0xE0 | (code_point >> 12));
        add(0x80 | ((code_point >> 6) & 0x3F));
        add(0x80 | (code_point & 0x3F));
    } else {
        add(0xF0 | (code_point >> 18));
        add(0x80 | ((code_point >> 12) & 0x3F));
        add(0x80 | ((code_point >> 6) & 0x3F));
        add(0x80 | (code_point & 0x3F));
    }
}

std::size_t utf8_cut(std::string_view text, std::size_t limit)
{
    if (limit >= text.size())
        return text.size();
    auto cut = limit;
    // A character has at most three continuation bytes, so three steps reach its start. In 61 E2
    // 82 AC, limit 3 steps back over AC and 82 and cuts at 1. In ill-formed text the cap keeps a
    // long run of continuation bytes from pulling the cut further back.
    for (int step = 0; step < 3 && cut > 0 && continues_utf8_character(text[cut]); ++step)
        --cut;
    return cut;
}

std::string_view trim_whitespace(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        auto length = length_at(text, begin);
        if (!is_white_space(decode_at(text, begin, length)))
            break;
        begin += length;
    }
    std::size_t end = text.size();
    // Text that is all white space has begin at its end already, so this loop is skipped and the
    // result is empty. Otherwise `begin` bounds the backward steps.
    while (end > begin) {
        std::size_t start = end - 1;
        while (start > begin && continues_utf8_character(text[start]))
            --start;
        if (!is_white_space(decode_at(text, start, end - start)))
            break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

} // namespace kestrow
