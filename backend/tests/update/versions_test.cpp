/*
 * Runs tables of accepted and refused text through the version parser, the version comparison and
 * the release date normalizer. Versions are parsed before they are compared, and refused text
 * yields an empty result.
 */
#include "update/release_date.h"
#include "update/versions.h"

#include <gtest/gtest.h>

namespace kestrow::update {
namespace {

    TEST(Versions, OrderBySemanticVersionPrecedence)
    {
        struct Case {
            char const* left;
            char const* right;
            int expected;
        };
        // Numeric parts compare as numbers: beta.2 comes before beta.11, although as text it would
        // come after. Build metadata does not count, so +build.5 equals +build.6.
        Case const cases[] = {
            {"1.0.10", "1.0.9", 1},
            {"1.1.0-rc.1", "1.1.0", -1},
            {"1.0.0-alpha", "1.0.0-alpha.1", -1},
            {"1.0.0-alpha.1", "1.0.0-alpha.beta", -1},
            {"1.0.0-beta.2", "1.0.0-beta.11", -1},
            {"1.0.0-rc.1", "1.0.0-beta.11", 1},
            {"1.0.2+build.5", "1.0.2+build.6", 0},
            {"v1.0.2", "1.0.2", 0},
            {"2.0.0", "10.0.0", -1},
        };
        for (auto const& [left, right, expected] : cases) {
            auto a = parse_version(left);
            auto b = parse_version(right);
            ASSERT_TRUE(a && b) << left << " " << right;
            auto order = compare(*a, *b);
            // Reduces the ordering to -1, 0 or 1 to match the table.
            EXPECT_EQ(order < 0 ? -1 : order > 0 ? 1 : 0, expected) << left << " vs " << right;
        }
        // One lowercase v may lead a version, but not a capital one.
        for (auto text : {"1.2", "1.2.3.4", "01.2.3", "1.2.3-", "1.2.3-01", "1.2.3-a..b", "1.2.3+", "", "v",
                 "x.y.z", "1.2.3 ", "V1.2.3"})
            EXPECT_FALSE(parse_version(text)) << text;
    }

    TEST(Versions, ReadsReleaseDatesInRfc3339)
    {
        EXPECT_EQ(normalize_rfc3339("2024-05-01T12:30:00Z"), "2024-05-01T12:30:00Z");
        // The letter t is capitalised, while second 60, the fraction and the offset are kept.
        EXPECT_EQ(normalize_rfc3339("2024-02-29t23:59:60.25+02:00"), "2024-02-29T23:59:60.25+02:00");
        // 29 February fails for 2023 but passes above for 2024, a leap year.
        for (auto text : {"2024-05-01 12:30:00 +00:00", "2023-02-29T00:00:00Z", "2024-05-01T12:30:00",
                 "2024-13-01T00:00:00Z", "2024-05-01T12:30:00.Z", "2024-05-01T12:30:00+2:00", "May 1, 2024"})
            EXPECT_FALSE(normalize_rfc3339(text)) << text;
    }

} // namespace
} // namespace kestrow::update
