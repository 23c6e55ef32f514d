#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrow::update {

// A semantic version: MAJOR.MINOR.PATCH with an optional pre-release; build metadata is read but plays no
// part in the order.
struct SemVer {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    // The dot-separated identifiers after "-"; empty for a release.
    std::vector<std::string> pre_release;
};

// Reads "1.2.3", "1.2.3-rc.1+build.5" and the like; a leading "v" is dropped. None for anything else, such as
// "1.2", leading zeros or empty identifiers.
std::optional<SemVer> parse_version(std::string_view text);

// Precedence: numbers first, then a pre-release sorts below its release; pre-release identifiers compare
// numerically when both are numbers, numbers below words, and a longer list above its prefix.
std::strong_ordering compare(SemVer const& left, SemVer const& right);

} // namespace kestrow::update
