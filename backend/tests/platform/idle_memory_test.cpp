/*
 * Checks that holders share one switch: it goes on with the first, off with the last, and on again
 * for a later one. A recording callback notes each change.
 */
#include "platform/idle_memory.h"

#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

namespace kestrow {
namespace {

    // Kept outside the test because the callback captures nothing.
    std::vector<bool> switches;

    TEST(FreedMemoryBackAtOnce, SwitchesOnWithTheFirstHolderAndOffWithTheLast)
    {
        switches.clear();
        set_freed_memory_delay([](bool at_once) noexcept { switches.push_back(at_once); });
        {
            std::optional<FreedMemoryBackAtOnce> first(std::in_place);
            FreedMemoryBackAtOnce second;
            // A moved-from holder holds nothing: only the one it moved to counts.
            FreedMemoryBackAtOnce moved(std::move(*first));
            // Destroys the emptied holder; two others still hold, so no change is noted.
            first.reset();
            EXPECT_EQ(switches, std::vector<bool> {true});
        }
        EXPECT_EQ(switches, (std::vector<bool> {true, false}));
        { FreedMemoryBackAtOnce again; }
        EXPECT_EQ(switches, (std::vector<bool> {true, false, true, false}));
        // Takes the recorder out again, so later code does not reach it.
        set_freed_memory_delay(nullptr);
    }

} // namespace
} // namespace kestrow
