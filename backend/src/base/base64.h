#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestrow {

// Standard Base64 (RFC 4648 alphabet, with "=" padding).
std::string base64_encode(std::span<unsigned char const> bytes);

// The bytes of a standard Base64 text, or none when the text is not one: a character outside the alphabet,
// missing or misplaced padding, or bits left over in the last character.
std::optional<std::string> base64_decode(std::string_view text);

} // namespace kestrow
