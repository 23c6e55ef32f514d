#include "base/error_text.h"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

    struct EchoCase {
        char const* what;
        std::string value;
        std::size_t limit;
        std::string expected;
    };

    TEST(EchoedInput, RepeatsAShortValueWholeAndCutsALongOneWhereACharacterStarts)
    {
        EchoCase const cases[] = {
            {"empty", "", 8, ""},
            {"shorter than the limit", "abc", 8, "abc"},
            {"exactly the limit", "abcdefgh", 8, "abcdefgh"},
            {"one byte over", "abcdefghi", 8, "abcdefgh…"},
            {"64 MiB", std::string(64 << 20, 'x'), 64, std::string(64, 'x') + "…"},
            // "é" is two bytes: a cut between them moves back to before it.
            {"a two-byte character across the cut", "abcdefg\xC3\xA9zz", 8, "abcdefg…"},
            {"a two-byte character ending at the cut", "abcdef\xC3\xA9zz", 8, "abcdef\xC3\xA9…"},
            // "€" is three bytes and "😀" four: the cut never leaves part of one.
            {"a three-byte character across the cut", "abcdef\xE2\x82\xACzz", 8, "abcdef…"},
            {"a four-byte character across the cut", "abcde\xF0\x9F\x98\x80zz", 8, "abcde…"},
            // Bytes that are no UTF-8 are cut where the limit falls, after at most three steps back.
            {"continuation bytes only", std::string(16, '\x80'), 8, std::string(5, '\x80') + "…"},
        };
        for (auto const& test : cases) {
            SCOPED_TRACE(test.what);
            EXPECT_EQ(echoed_input(test.value, test.limit), test.expected);
        }
        EXPECT_EQ(echoed_input(std::string(100, 'y')), std::string(echoed_input_limit, 'y') + "…");
    }

} // namespace
} // namespace kestrow
