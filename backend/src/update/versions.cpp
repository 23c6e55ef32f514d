/*
 * Parses semantic versions and puts them in order. parse_version cuts the text from the back:
 * first the build metadata, then the pre-release, and what is left must be three numbers. compare
 * goes through the numbers and then the pre-release identifiers one by one. It relies on parsing
 * having refused leading zeros, so a SemVer filled by other means must keep to that rule.
 */
#include "update/versions.h"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace kestrow::update {

namespace {

    bool is_digits(std::string_view text)
    {
        return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
    }

    // A numeric part: digits without a leading zero (but "0" itself), within 64 bits.
    std::optional<std::uint64_t> number(std::string_view text)
    {
        if (!is_digits(text) || (text.size() > 1 && text.front() == '0'))
            return std::nullopt;
        std::uint64_t value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // Fails on overflow: 18446744073709551616, one more than 64 bits hold, gives none.
        if (error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return value;
    }

    // Empty parts are kept, so "a..b" gives "a", "" and "b", and empty text gives one empty part;
    // callers depend on this to refuse them. The parts are views into the caller's text and must
    // not outlive it.
    std::vector<std::string_view> split(std::string_view text, char separator)
    {
        std::vector<std::string_view> parts;
        while (true) {
            auto end = text.find(separator);
            parts.push_back(text.substr(0, end));
            if (end == std::string_view::npos)
                return parts;
            text.remove_prefix(end + 1);
        }
    }

    // Refusing empty text is what makes "1.2.3-" and "1.2.3+" invalid.
    bool valid_identifier(std::string_view identifier)
    {
        return !identifier.empty() && std::ranges::all_of(identifier, [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
        });
    }

    std::strong_ordering compare_identifier(std::string_view left, std::string_view right)
    {
        bool left_number = is_digits(left);
        bool right_number = is_digits(right);
        if (left_number && right_number) {
            // Compared as numbers of any length: the longer one (no leading zeros) is larger.
            if (left.size() != right.size())
                return left.size() <=> right.size();
            // At equal length, text order is number order; above, "9" sorts below "10" by its
            // length.
            return left <=> right;
        }
        if (left_number != right_number)
            return left_number ? std::strong_ordering::less : std::strong_ordering::greater;
        // Words compare by character code, so capitals sort before small letters: "RC" is below
        // "alpha".
        return left <=> right;
    }

} // namespace

std::optional<SemVer> parse_version(std::string_view text)
{
    if (text.starts_with('v'))
        text.remove_prefix(1);
    // Must come before the search for "-", since build metadata may contain one: "1.2.3+a-b" is a
    // release.
    if (auto plus = text.find('+'); plus != std::string_view::npos) {
        auto build = split(text.substr(plus + 1), '.');
        if (!std::ranges::all_of(build, valid_identifier))
            return std::nullopt;
        text = text.substr(0, plus);
    }
    SemVer version;
    // The first dash starts the pre-release and later ones belong to it: "1.2.3-rc-1" has the
    // single identifier "rc-1".
    if (auto dash = text.find('-'); dash != std::string_view::npos) {
        for (auto identifier : split(text.substr(dash + 1), '.')) {
            // Numeric identifiers follow the rule for core numbers, so "rc.01" is refused, while
            // "0a" counts as a word and passes.
            if (!valid_identifier(identifier) || (is_digits(identifier) && !number(identifier)))
                return std::nullopt;
            version.pre_release.emplace_back(identifier);
        }
        text = text.substr(0, dash);
    }
    auto core = split(text, '.');
    if (core.size() != 3)
        return std::nullopt;
    auto major = number(core[0]);
    auto minor = number(core[1]);
    auto patch = number(core[2]);
    if (!major || !minor || !patch)
        return std::nullopt;
    version.major = *major;
    version.minor = *minor;
    version.patch = *patch;
    return version;
}

std::strong_ordering compare(SemVer const& left, SemVer const& right)
{
    if (auto order
        = std::tie(left.major, left.minor, left.patch) <=> std::tie(right.major, right.minor, right.patch);
        order != 0)
        return order;
    // A release sorts above its pre-releases.
    if (left.pre_release.empty() != right.pre_release.empty())
        return left.pre_release.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
    auto count = std::min(left.pre_release.size(), right.pre_release.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (auto order = compare_identifier(left.pre_release[i], right.pre_release[i]); order != 0)
            return order;
    }
    // Reached when the shared identifiers are equal: rc.1 has two and rc.1.1 has three, so rc.1 is
    // lower.
    return left.pre_release.size() <=> right.pre_release.size();
}

} // namespace kestrow::update
