/*
 * Converts between bytes and Base64 text, three bytes to four characters at a time, through a
 * 24-bit group with the first byte at the top. Both directions rest on one alphabet: the encoder
 * indexes it, and the decoder uses the inverse table built from it at compile time.
 */
#include "base/base64.h"

#include <array>
#include <cstdint>

namespace kestrow {

namespace {

    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

    constexpr std::array<std::int8_t, 256> decoding_table()
    {
        std::array<std::int8_t, 256> table {};
        // -1 marks a character outside the alphabet. "=" is one of these, so misplaced padding
        // fails the decoder's ordinary value check.
        table.fill(-1);
        for (std::size_t i = 0; i < alphabet.size(); ++i)
            table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
        return table;
    }

    constexpr auto sextet = decoding_table();

} // namespace

std::string base64_encode(std::span<unsigned char const> bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::size_t left = bytes.size() - i;
        std::uint32_t group = std::uint32_t(bytes[i]) << 16;
        if (left > 1)
            group |= std::uint32_t(bytes[i + 1]) << 8;
        if (left > 2)
            group |= bytes[i + 2];
        text += alphabet[(group >> 18) & 63];
        text += alphabet[(group >> 12) & 63];
        // The single byte 4D makes the group 4D0000, whose first two sextets are 19 and 16:
        // "TQ==".
        text += left > 1 ? alphabet[(group >> 6) & 63] : '=';
        text += left > 2 ? alphabet[group & 63] : '=';
    }
    return text;
}

std::optional<std::string> base64_decode(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        std::size_t padding = 0;
        if (last)
            padding = text[i + 3] == '=' ? (text[i + 2] == '=' ? 2 : 1) : 0;
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4 - padding; ++k) {
            auto value = sextet[static_cast<unsigned char>(text[i + k])];
            if (value < 0)
                return std::nullopt;
            // The first character lands in bits 18 to 23. For "TQ==", 19 << 18 | 16 << 12 is
            // 4D0000, which yields one byte; "TR==" gives 4D1000 and is refused below.
            group |= std::uint32_t(value) << (18 - 6 * k);
        }
        // The bits of a padded group's last character that no byte uses must be zero.
        if ((padding == 1 && (group & 0xff)) || (padding == 2 && (group & 0xffff)))
            return std::nullopt;
        bytes += char(group >> 16);
        if (padding < 2)
            bytes += char((group >> 8) & 0xff);
        if (padding < 1)
            bytes += char(group & 0xff);
    }
    return bytes;
}

} // namespace kestrow
