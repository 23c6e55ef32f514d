#pragma once

#include <string>
#include <string_view>

namespace kestrow {

// `text`, which must be well-formed UTF-8, as a JSON string literal, byte for byte as the JSON library writes
// it: the quote, the backslash and the control characters escaped, everything else copied in runs. Terminal
// output comes in megabytes, and is almost all text that needs no escape.
std::string json_string_literal(std::string_view text);

} // namespace kestrow
