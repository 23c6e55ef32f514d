#include "terminal/output_queue.h"

#include "core/text.h"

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

} // namespace
} // namespace kestrow::terminal
