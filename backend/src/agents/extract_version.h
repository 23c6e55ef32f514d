#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrow::agents {

// The version a tool printed: the first run of ASCII letters, digits, '.', '-' and '+' that starts at a
// digit and holds at least two '.', for example "1.0.33" in "claude 1.0.33 (Claude Code)".
std::optional<std::string> extract_version(std::string_view text);

} // namespace kestrow::agents
