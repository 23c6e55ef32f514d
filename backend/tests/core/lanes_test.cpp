#include "core/lanes.h"
#include "platform/idle_memory.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

namespace kestrow {
namespace {

    using namespace std::chrono_literals;

    TEST(Lanes, KeepTheOrderOfOneLaneWhileAnotherLaneIsBusy)
    {
        std::vector<int> applied;
        std::promise<void> release_slow;
        auto slow_released = release_slow.get_future().share();
        std::promise<void> done;
        {
            Lanes lanes;
            lanes.run_in_lane("project:/slow", [slow_released] { slow_released.wait(); });
            for (int i = 0; i < 200; ++i)
                lanes.run_in_lane("storage", [&applied, i] { applied.push_back(i); });
            lanes.run_in_lane("storage", [&done] { done.set_value(); });
            // The storage lane finishes while the slow lane still waits.
            ASSERT_EQ(done.get_future().wait_for(10s), std::future_status::ready);
            release_slow.set_value();
        }
        ASSERT_EQ(applied.size(), 200u);
        for (int i = 0; i < 200; ++i)
            EXPECT_EQ(applied[i], i);
    }

    TEST(Lanes, ASlowJobDoesNotDelayUnrelatedOnes)
    {
        Lanes lanes;
        std::promise<void> release;
        auto released = release.get_future().share();
        // More blocked jobs than the pool starts with: the pool must grow rather than queue the quick one.
        for (int i = 0; i < 8; ++i)
            lanes.run_concurrent([released] { released.wait(); });
        std::promise<void> quick;
        lanes.run_concurrent([&quick] { quick.set_value(); });
        EXPECT_EQ(quick.get_future().wait_for(10s), std::future_status::ready);

        std::promise<void> task;
        lanes.run_task([&task] { task.set_value(); });
        EXPECT_EQ(task.get_future().wait_for(10s), std::future_status::ready);
        release.set_value();
    }

    // What the give-back hook saw. The hook is a plain function, so it reports through these.
    std::atomic<int> give_backs = 0;
    std::atomic<std::chrono::steady_clock::time_point> last_give_back;

    // Counts the give-backs from a fresh start while it lives, and then puts the default hook back however
    // the test ended.
    struct CountedGiveBacks {
        CountedGiveBacks()
        {
            give_backs = 0;
            set_idle_memory_give_back([]() noexcept {
                last_give_back = std::chrono::steady_clock::now();
                ++give_backs;
            });
        }
        ~CountedGiveBacks() { set_idle_memory_give_back(nullptr); }
    };

    // A worker that ran a job gives back its freed memory once it has waited a while with nothing to do, and
    // a pool that has run nothing never wakes to do so.
    TEST(Lanes, AWorkerGivesBackFreedMemoryOnceItIsIdle)
    {
        CountedGiveBacks counted;
        WorkerPool pool(2, WorkerPool::Growth::Fixed);
        // What must not happen has no moment to wait for: it is watched for longer than a worker waits.
        std::this_thread::sleep_for(1500ms);
        EXPECT_EQ(give_backs, 0);

        std::promise<std::chrono::steady_clock::time_point> ran;
        auto ran_at = ran.get_future();
        pool.submit([&ran] { ran.set_value(std::chrono::steady_clock::now()); });
        ASSERT_EQ(ran_at.wait_for(10s), std::future_status::ready);
        auto deadline = std::chrono::steady_clock::now() + 20s;
        while (give_backs == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        ASSERT_EQ(give_backs, 1);
        // Not at once: only once the worker has waited longer than the allocator keeps freed memory (half a
        // second), however late this thread saw it.
        EXPECT_GE(last_give_back.load() - ran_at.get(), 500ms);
        // Once, by the one worker that ran the job, and not again while it stays idle (watched as above).
        std::this_thread::sleep_for(1500ms);
        EXPECT_EQ(give_backs, 1);
    }

    TEST(Lanes, TasksRunOnAtLeastFourWorkersAtOnce)
    {
        Lanes lanes;
        std::latch all_running(4);
        std::promise<void> release;
        auto released = release.get_future().share();
        for (int i = 0; i < 4; ++i)
            lanes.run_task([&all_running, released] {
                all_running.count_down();
                released.wait();
            });
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!all_running.try_wait() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        EXPECT_TRUE(all_running.try_wait());
        release.set_value();
    }

} // namespace
} // namespace kestrow
