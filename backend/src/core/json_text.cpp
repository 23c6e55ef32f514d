/*
 * Builds a JSON string literal in one pass, copying the stretches between escaped bytes whole
 * instead of byte by byte.
 */
#include "core/json_text.h"

namespace kestrow {

namespace {

    constexpr bool needs_escape(unsigned char byte)
    {
        // The byte must be unsigned: as a negative char, every byte of a multibyte character would
        // fall below 0x20 and be escaped.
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

} // namespace

std::string json_string_literal(std::string_view text)
{
    std::string out;
    // Room for the two quotes and some escapes: 800 bytes reserve 902. More escapes only make the
    // string grow.
    out.reserve(text.size() + text.size() / 8 + 2);
    out += '"';
    std::size_t run_start = 0;
    for (std::size_t position = 0; position < text.size(); ++position) {
        auto byte = static_cast<unsigned char>(text[position]);
        if (!needs_escape(byte))
            continue;
        // Empty when two escaped bytes are adjacent.
        out.append(text.substr(run_start, position - run_start));
        append_escape(byte, out);
        run_start = position + 1;
    }
    out.append(text.substr(run_start));
    out += '"';
    return out;
}

} // namespace kestrow
