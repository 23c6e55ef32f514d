/*
 * Runs extract_version over a table of texts and compares each result with the expected version,
 * or with nullopt where there is none.
 */
#include "agents/extract_version.h"

#include <gtest/gtest.h>

namespace kestrow::agents {
namespace {

    TEST(ExtractVersion, FindsTheFirstDottedRunThatStartsAtADigit)
    {
        struct Case {
            std::string text;
            std::optional<std::string> version;
        };
        // Two dots make a version: "18.1;" is passed over for "4.5.6", while "1.." counts although
        // nothing follows its dots.
        Case const cases[] = {
            {"claude 1.0.33 (Claude Code)", "1.0.33"},
            {"Release2.0.0-beta.1+build.5 x", "2.0.0-beta.1+build.5"}, {"1.2.3abc", "1.2.3abc"},
            {"node 18.1; tool 4.5.6", "4.5.6"}, {"version 1.2", std::nullopt}, {"", std::nullopt},
            {"v.1.2.3", "1.2.3"}, {"x1.2.3\n", "1.2.3"},
            {"\xE2\x94\x80"
             "0.9.1\xE2\x94\x80",
                "0.9.1"},
            {"1..", "1.."},
            {std::string(1 << 20, '7') + " 9.9.9", "9.9.9"}, // a megabyte of digits without dots
        };
        for (auto const& c : cases)
            EXPECT_EQ(extract_version(c.text), c.version) << c.text.substr(0, 40);
    }

} // namespace
} // namespace kestrow::agents
