/*
 * Shows that a function run under the lock hands back its result, and that one that throws lets
 * its exception out and leaves the lock refusing later uses.
 */
#include "terminal/guarded.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace kestrow::terminal {
namespace {

    TEST(Guarded, AUseThatFailsPoisonsTheLockForEveryLaterUse)
    {
        Guarded<std::vector<int>> slots;
        EXPECT_EQ(slots.with([](std::vector<int>& v) {
            v.push_back(1);
            return v.size();
        }),
            1u);
        EXPECT_THROW(slots.with([](std::vector<int>&) -> int { throw std::runtime_error("boom"); }),
            std::runtime_error);
        // The second round shows that a refused use does not clear the failure.
        for (int i = 0; i < 2; ++i) {
            auto later = slots.with([](std::vector<int>& v) { return v.size(); });
            ASSERT_FALSE(later);
            EXPECT_EQ(later.error(), "poisoned lock: another task failed inside");
        }
    }

} // namespace
} // namespace kestrow::terminal
