/*
 * Checks an RFC 3339 timestamp by fixed positions and returns it in one spelling. The first 19
 * characters are checked and copied, then an optional fraction and the UTC offset are taken off
 * the rest; the time is not converted to another zone.
 */
#include "update/release_date.h"

#include <algorithm>

namespace kestrow::update {

namespace {

    // The number made of `count` digits at `at`, or -1.
    int digits(std::string_view text, std::size_t at, std::size_t count)
    {
        // The length is checked first, so the loop below can index without running past the end.
        if (at + count > text.size())
            return -1;
        int value = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    }

    int days_in_month(int year, int month)
    {
        static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        // 1900 is not a leap year, 2000 is.
        bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return month == 2 && leap ? 29 : days[month - 1];
    }

} // namespace

std::optional<std::string> normalize_rfc3339(std::string_view text)
{
    // YYYY-MM-DDTHH:MM:SS
    if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    int year = digits(text, 0, 4);
    int month = digits(text, 5, 2);
    int day = digits(text, 8, 2);
    int hour = digits(text, 11, 2);
    int minute = digits(text, 14, 2);
    int second = digits(text, 17, 2);
    // The month tests come before days_in_month so that a bad month never indexes its table.
    // Second 60 is let through for leap seconds, at any time of day.
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) || hour < 0
        || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60)
        return std::nullopt;
    if (text[10] != 'T' && text[10] != 't')
        return std::nullopt;

    std::string normalized(text.substr(0, 19));
    normalized[10] = 'T';
    auto rest = text.substr(19);
    if (rest.starts_with('.')) {
        auto end = std::find_if(rest.begin() + 1, rest.end(), [](char c) { return c < '0' || c > '9'; });
        auto fraction = static_cast<std::size_t>(end - rest.begin());
        // A length of 1 means the point had no digit after it.
        if (fraction == 1)
            return std::nullopt;
        normalized += rest.substr(0, fraction);
        rest.remove_prefix(fraction);
    }
    if (rest == "Z" || rest == "z")
        return normalized + "Z";
    // By now just a numeric offset may be left, as in "+02:00".
    if (rest.size() != 6 || (rest[0] != '+' && rest[0] != '-') || rest[3] != ':')
        return std::nullopt;
    int offset_hours = digits(rest, 1, 2);
    int offset_minutes = digits(rest, 4, 2);
    if (offset_hours < 0 || offset_hours > 23 || offset_minutes < 0 || offset_minutes > 59)
        return std::nullopt;
    return normalized + std::string(rest);
}

} // namespace kestrow::update
