/*
 * Checks how text that may not be UTF-8 is repaired, recognised and trimmed. Whole inputs go
 * through utf8_lossy and is_utf8, and the two must agree on what is well formed. The streaming
 * form appends to a text the caller keeps and returns how many bytes it used, so the caller has to
 * put the unused ones in front of the next chunk. Inputs are written as byte escapes, split into
 * adjacent literals where a following letter would be read as part of the escape.
 */
#include "base/text.h"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

    // U+FFFD, the replacement character, in UTF-8.
    constexpr std::string_view fffd = "\xEF\xBF\xBD";

    std::string repeat_fffd(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += fffd;
        return text;
    }

    // Bytes that begin a valid sequence but break off share one replacement; a byte that cannot
    // continue the sequence starts a new subpart. So E2 82 before "A" gives one, while F4 90 80 80
    // gives four: 90 cannot follow F4, and each later byte stands alone.
    TEST(Utf8Lossy, ReplacesEachMaximalIllFormedSubpart)
    {
        struct Case {
            std::string_view bytes;
            std::string expected;
        };
        Case const cases[] = {
            {"plain ascii", "plain ascii"},
            {"\xE2\x94\x80 box", "\xE2\x94\x80 box"},
            {"a\xFF"
             "b",
                "a" + repeat_fffd(1) + "b"},
            // F0 80: 80 cannot follow F0, so F0 alone is one subpart and 80 another.
            {"\xF0\x80", repeat_fffd(2)},
            // A truncated three-byte sequence at the end is one subpart.
            {"x\xE2\x82", "x" + repeat_fffd(1)},
            // Surrogates are not characters: ED may only be followed by 80..9F.
            {"\xED\xA0\x80", repeat_fffd(3)},
            // Overlong encodings: C0 never starts a sequence.
            {"\xC0\xAF", repeat_fffd(2)},
            {"\xF4\x90\x80\x80", repeat_fffd(4)},
            {"\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!"},
            {"\xE2\x82"
             "A",
                repeat_fffd(1) + "A"},
        };
        for (auto const& c : cases)
            EXPECT_EQ(utf8_lossy(c.bytes), c.expected) << testing::PrintToString(std::string(c.bytes));
    }

    TEST(IsUtf8, AcceptsOnlyWhatLossyDecodingLeavesAlone)
    {
        // The last input is a real U+FFFD. It is valid text, so finding that character in repaired
        // output does not prove the input was broken.
        for (std::string_view bytes : {"", "plain", "caf\xC3\xA9", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD"})
            EXPECT_TRUE(is_utf8(bytes)) << testing::PrintToString(std::string(bytes));
        for (std::string_view bytes :
            {"caf\xE9", "\xC3", "x\xE2\x82", "\xED\xA0\x80", "\xC0\xAF", "\xF4\x90\x80\x80"})
            EXPECT_FALSE(is_utf8(bytes)) << testing::PrintToString(std::string(bytes));
    }

    TEST(Utf8Lossy, StreamCarriesAnIncompleteSequenceIntoTheNextChunk)
    {
        std::string text;
        std::string_view first = "ab\xE2\x94";
        auto used = append_utf8_lossy(first, text, Utf8Input::Continues);
        // Two of the four bytes are used: E2 94 could still become a character, so it is neither
        // written nor replaced yet.
        EXPECT_EQ(used, 2u);
        EXPECT_EQ(text, "ab");

        // The caller's part of the contract: the carried E2 94 goes before the new bytes, and 80
        // completes the character.
        std::string next = std::string(first.substr(used))
            + "\x80"
              "c";
        used = append_utf8_lossy(next, text, Utf8Input::Continues);
        EXPECT_EQ(used, next.size());
        EXPECT_EQ(text,
            "ab\xE2\x94\x80"
            "c");

        // A sequence that broke before the end is replaced at once, not carried.
        text.clear();
        EXPECT_EQ(append_utf8_lossy("\xE2"
                                    "A",
                      text, Utf8Input::Continues),
            2u);
        EXPECT_EQ(text, repeat_fffd(1) + "A");
    }

    // Only the ends are trimmed, so the space inside "hello world" stays. Several of these
    // characters take two or three bytes and have to be removed whole, and a text of nothing but
    // white space becomes empty.
    TEST(TrimWhitespace, RemovesExactlyTheUnicodeWhiteSpaceSet)
    {
        struct Case {
            std::string_view text;
            std::string_view expected;
        };
        Case const cases[] = {
            {" \t\r\nhello world\n", "hello world"},
            {"\xC2\xA0nbsp\xC2\xA0", "nbsp"},
            {"\xE3\x80\x80ideographic\xE3\x80\x80", "ideographic"},
            {"\xC2\x85next line\xC2\x85", "next line"},
            {"\xE2\x80\xA8\xE2\x80\xAFmixed\xE1\x9A\x80\x0B\x0C", "mixed"},
            // Zero width space and the byte order mark are not white space.
            {"\xE2\x80\x8Bzwsp\xE2\x80\x8B", "\xE2\x80\x8Bzwsp\xE2\x80\x8B"},
            {"\xEF\xBB\xBF"
             "bom",
                "\xEF\xBB\xBF"
                "bom"},
            {" \n\t ", ""},
            {"", ""},
        };
        for (auto const& c : cases)
            EXPECT_EQ(trim_whitespace(c.text), c.expected) << testing::PrintToString(std::string(c.text));
    }

} // namespace
} // namespace kestrow
