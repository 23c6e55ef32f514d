/*
 * Checks how a line of /proc/<pid>/stat is split into the fields after the program name, and how a
 * field is read as a number.
 */
#include "platform/proc_stat.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kestrow {
namespace {

    TEST(ProcStat, FieldsStartAfterTheLastParenthesisOfTheName)
    {
        struct Case {
            std::string_view line;
            std::vector<std::string_view> fields;
        };
        // In the second line the last parenthesis closes "(c)", so the fields start at R and the
        // earlier "S 9" is part of the name. Several blanks count as one separator, and a line
        // without parentheses gives no fields.
        Case const cases[] = {
            {"1 (init) S 0 1 1\n", {"S", "0", "1", "1"}},
            // A program may name itself anything: blanks and parentheses in the name are not fields.
            {"4242 (a) b) S 9 (c) R 17 4242 4243\n", {"R", "17", "4242", "4243"}},
            {"7 (x y) Z 1  2 3", {"Z", "1", "2", "3"}},
            {"8 (no fields)", {}},
            {"9 no name at all S 1 2 3", {}},
            {"", {}},
        };
        for (auto const& [line, fields] : cases)
            EXPECT_EQ(proc_stat_fields(line), fields) << line;
    }

    TEST(ProcStat, NumbersAreWholeDecimalFields)
    {
        EXPECT_EQ(proc_number<int>("4242"), 4242);
        EXPECT_EQ(proc_number<int>("-1"), -1);
        // Text left over, a leading blank or a hex prefix makes the whole field fail, instead of
        // giving the digits read so far.
        for (auto text : {"", "12a", " 12", "0x10"})
            EXPECT_FALSE(proc_number<int>(text)) << text;
    }

} // namespace
} // namespace kestrow
