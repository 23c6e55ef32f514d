// The lossy UTF-8 decoder, batch and streaming, against an oracle written from the table of well-formed byte
// sequences, and the white-space trim over what it decodes.

#include "base/text.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

void check(bool holds)
{
    if (!holds)
        std::abort();
}

struct Lead {
    std::size_t length;
    unsigned char second_low;
    unsigned char second_high;
};

// The well-formed sequences a lead byte starts: their length and the range of the second byte; every
// later byte lies in 80..BF. None for a byte that cannot start a sequence.
std::optional<Lead> lead_of(unsigned char byte)
{
    if (byte < 0x80)
        return Lead {1, 0, 0};
    if (byte >= 0xC2 && byte <= 0xDF)
        return Lead {2, 0x80, 0xBF};
    if (byte == 0xE0)
        return Lead {3, 0xA0, 0xBF};
    if (byte == 0xED)
        return Lead {3, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF)
        return Lead {3, 0x80, 0xBF};
    if (byte == 0xF0)
        return Lead {4, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3)
        return Lead {4, 0x80, 0xBF};
    if (byte == 0xF4)
        return Lead {4, 0x80, 0x8F};
    return std::nullopt;
}

struct Decoded {
    std::string text;
    std::u32string points;
    bool replaced = false;
};

// Decodes each well-formed sequence to its code point and encodes it again; each maximal ill-formed subpart
// (a lead byte with the continuation bytes that still fit it, or a lone byte) becomes one U+FFFD.
Decoded oracle(std::string_view bytes)
{
    Decoded decoded;
    std::size_t at = 0;
    while (at < bytes.size()) {
        auto byte = static_cast<unsigned char>(bytes[at]);
        auto lead = lead_of(byte);
        if (!lead) {
            decoded.text += replacement;
            decoded.points.push_back(0xFFFD);
            decoded.replaced = true;
            ++at;
            continue;
        }
        char32_t point = lead->length == 1 ? byte : byte & (0x7F >> lead->length);
        std::size_t taken = 1;
        for (; taken < lead->length && at + taken < bytes.size(); ++taken) {
            auto next = static_cast<unsigned char>(bytes[at + taken]);
            auto low = taken == 1 ? lead->second_low : 0x80;
            auto high = taken == 1 ? lead->second_high : 0xBF;
            if (next < low || next > high)
                break;
            point = (point << 6) | (next & 0x3F);
        }
        if (taken == lead->length) {
            kestrow::append_utf8(decoded.text, point);
            decoded.points.push_back(point);
        } else {
            decoded.text += replacement;
            decoded.points.push_back(0xFFFD);
            decoded.replaced = true;
        }
        at += taken;
    }
    return decoded;
}

bool is_white_space(char32_t point)
{
    return (point >= 0x09 && point <= 0x0D) || point == 0x20 || point == 0x85 || point == 0xA0
        || point == 0x1680 || (point >= 0x2000 && point <= 0x200A) || point == 0x2028 || point == 0x2029
        || point == 0x202F || point == 0x205F || point == 0x3000;
}

// Splits into the streaming decoder at every point is quadratic; longer inputs are checked in one piece.
constexpr std::size_t max_split_checked = 1024;

void check_streaming(std::string_view bytes, std::string const& batch)
{
    for (std::size_t split = 0; split <= bytes.size(); ++split) {
        std::string out;
        auto consumed
            = kestrow::append_utf8_lossy(bytes.substr(0, split), out, kestrow::Utf8Input::Continues);
        check(consumed <= split && split - consumed <= 3);
        auto rest = kestrow::append_utf8_lossy(bytes.substr(consumed), out, kestrow::Utf8Input::Ends);
        check(rest == bytes.size() - consumed);
        check(out == batch);
    }
}

void check_trim(Decoded const& decoded)
{
    auto trimmed = kestrow::trim_whitespace(decoded.text);
    std::size_t first = 0;
    while (first < decoded.points.size() && is_white_space(decoded.points[first]))
        ++first;
    std::size_t last = decoded.points.size();
    while (last > first && is_white_space(decoded.points[last - 1]))
        --last;
    std::string kept;
    for (std::size_t i = first; i < last; ++i)
        kestrow::append_utf8(kept, decoded.points[i]);
    check(trimmed == kept);
    check(trimmed.empty()
        || (trimmed.data() >= decoded.text.data()
            && trimmed.data() + trimmed.size() <= decoded.text.data() + decoded.text.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<char const*>(data), size);
    auto expected = oracle(bytes);
    auto batch = kestrow::utf8_lossy(bytes);
    check(batch == expected.text);
    check(kestrow::is_utf8(bytes) == !expected.replaced);
    auto strict = kestrow::utf8_text(std::string(bytes));
    check(strict.has_value() == !expected.replaced && (!strict || *strict == bytes));
    if (size <= max_split_checked)
        check_streaming(bytes, batch);
    check_trim(expected);
    return 0;
}
