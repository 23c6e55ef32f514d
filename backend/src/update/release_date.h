#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrow::update {

// An RFC 3339 date and time with its UTC offset ("2024-05-01T12:30:00Z", "2024-05-01t12:30:00.5+02:00"), in
// the canonical spelling with an upper-case "T" and "Z"; none for anything else, including a date that does
// not exist.
std::optional<std::string> normalize_rfc3339(std::string_view text);

} // namespace kestrow::update
