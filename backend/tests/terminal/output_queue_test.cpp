#include "terminal/output_queue.h"

#include "base/text.h"

#include <gtest/gtest.h>

namespace kestrow::terminal {
namespace {

    TEST(OutputQueue, ACharacterCutBetweenReadsArrivesWhole)
    {
        // Every split point of texts with 2-, 3- and 4-byte characters and bytes that are never valid: the
        // text in two pieces decodes exactly as in one.
        std::string const texts[] = {
            "a\xC3\xA9z", "\xE2\x94\x80\xE2\x94\x82", "\xF0\x9F\x98\x80!",
            "ok\xFF\xE2\x94" // an invalid byte, then a character cut by the end
            "\x80\xC3",
            "\xE2\x28\xA1", // a lead byte whose next byte cannot continue it
        };
        for (auto const& text : texts) {
            for (std::size_t split = 0; split <= text.size(); ++split) {
                OutputQueue queue(1024);
                queue.append(std::string_view(text).substr(0, split));
                queue.append(std::string_view(text).substr(split));
                queue.finish();
                EXPECT_EQ(queue.take(), utf8_lossy(text))
                    << ::testing::PrintToString(text) << " split at " << split;
            }
        }
    }

    TEST(OutputQueue, HoldsBackOnlyAnIncompleteTailUntilTheEnd)
    {
        OutputQueue queue(1024);
        queue.append("ab\xE2\x94");
        EXPECT_EQ(queue.take(), "ab");
        queue.finish();
        EXPECT_EQ(queue.take(), "\xEF\xBF\xBD");
        EXPECT_EQ(queue.take(), "");
    }

    TEST(OutputQueue, IsFullAtItsCapacityUntilTaken)
    {
        OutputQueue queue(4);
        queue.append("abc");
        EXPECT_FALSE(queue.full());
        queue.append("d");
        EXPECT_TRUE(queue.full());
        EXPECT_EQ(queue.take(), "abcd");
        EXPECT_FALSE(queue.full());
    }

    TEST(OutputQueue, ALimitedTakeEndsAtACharactersEnd)
    {
        OutputQueue queue(1024);
        // "a", then U+2500 (3 bytes), then U+1F600 (4 bytes), then "z".
        queue.append("a\xE2\x94\x80\xF0\x9F\x98\x80z");
        EXPECT_EQ(queue.take(3), "a");
        // A first character longer than the limit still comes whole.
        EXPECT_EQ(queue.take(1), "\xE2\x94\x80");
        EXPECT_EQ(queue.take(0), "\xF0\x9F\x98\x80");
        EXPECT_EQ(queue.waiting(), 1U);
        EXPECT_EQ(queue.take(64), "z");
        EXPECT_TRUE(queue.take_if_empty());
    }

    TEST(OutputQueue, LimitedTakesBetweenAppendsLoseNothingAndKeepTheOrder)
    {
        // Pieces of mixed widths arrive while takes of every small limit drain the queue part by part: what
        // was taken, joined, is what was appended, and no take is longer than its limit unless it is one
        // character.
        std::string const piece = "line \xE2\x94\x82 \xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80 end\r\n";
        OutputQueue queue(1 << 20);
        std::string sent;
        std::string taken;
        for (std::size_t round = 0; round < 2000; ++round) {
            // Cut anywhere, characters included: the queue joins them again.
            auto cut = round % piece.size();
            queue.append(std::string_view(piece).substr(0, cut));
            queue.append(std::string_view(piece).substr(cut));
            sent += piece;
            auto limit = round % 97;
            auto text = queue.take(limit);
            EXPECT_TRUE(text.size() <= std::max<std::size_t>(limit, 4)) << text.size() << " for " << limit;
            EXPECT_TRUE(is_utf8(text));
            taken += text;
            ASSERT_EQ(taken.size() + queue.waiting(), sent.size());
        }
        while (queue.waiting() > 0)
            taken += queue.take(4096);
        EXPECT_EQ(taken, sent);
    }

    TEST(OutputQueue, IsFullUntilALimitedTakeMakesRoom)
    {
        OutputQueue queue(8);
        queue.append("abcdefgh");
        EXPECT_TRUE(queue.full());
        EXPECT_EQ(queue.take(2), "ab");
        EXPECT_FALSE(queue.full());
        queue.append("ij");
        EXPECT_TRUE(queue.full());
        EXPECT_EQ(queue.take(), "cdefghij");
    }

} // namespace
} // namespace kestrow::terminal
