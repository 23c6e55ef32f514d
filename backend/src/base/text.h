#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace kestrow {

enum class Utf8Input {
    // More bytes may follow: an incomplete sequence at the end is left for the next call.
    Continues,
    // The input ends here: an incomplete sequence at the end becomes U+FFFD.
    Ends,
};

// Appends `bytes` to `out` as UTF-8, each ill-formed sequence replaced by one U+FFFD per maximal ill-formed
// subpart. Returns how many bytes were consumed; with Utf8Input::Continues the rest (at most 3 bytes, the
// start of a sequence that may still complete) must be passed again in front of the next bytes.
std::size_t append_utf8_lossy(std::string_view bytes, std::string& out, Utf8Input input);

// The whole of `bytes` decoded as UTF-8 with replacement.
std::string utf8_lossy(std::string_view bytes);

// Appends `code_point`, a Unicode scalar value (no surrogate, at most U+10FFFF), encoded as UTF-8.
void append_utf8(std::string& out, char32_t code_point);

// Whether `bytes` are well-formed UTF-8 as they are, with nothing to replace.
bool is_utf8(std::string_view bytes);

// `bytes` unchanged when they are well-formed UTF-8; otherwise fails with the text a strict reader gives,
// "stream did not contain valid UTF-8".
std::expected<std::string, std::string> utf8_text(std::string bytes);

// Whether `byte` continues a UTF-8 character rather than beginning one.
bool continues_utf8_character(char byte);

// Where to cut `text` so that at most `limit` bytes come before the cut and no character is split: `limit`
// moved back over the bytes that continue a character, at most three (the most a character has), so bytes
// that are no UTF-8 are cut three bytes short of the limit. `text.size()` when the whole text fits.
std::size_t utf8_cut(std::string_view text, std::size_t limit);

// `text` without leading and trailing characters of the Unicode White_Space set. `text` must be valid UTF-8.
std::string_view trim_whitespace(std::string_view text);

} // namespace kestrow
