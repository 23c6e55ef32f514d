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

    std::atomic<int> give_backs = 0;

    // A worker that ran a job gives back its freed memory once it has waited a while with nothing to do, and
    // a pool that has run nothing never wakes to do so.
    TEST(Lanes, AWorkerGivesBackFreedMemoryOnceItIsIdle)
    {
        set_idle_memory_give_back([]() noexcept { ++give_backs; });
        WorkerPool pool(2, WorkerPool::Growth::Fixed);
        std::this_thread::sleep_for(1500ms);
        EXPECT_EQ(give_backs, 0);

        std::promise<void> ran;
        pool.submit([&ran] { ran.set_value(); });
        ASSERT_EQ(ran.get_future().wait_for(10s), std::future_status::ready);
        EXPECT_EQ(give_backs, 0);
        std::this_thread::sleep_for(2500ms);
        // Once, by the one worker that ran the job, and not again while it stays idle.
        EXPECT_EQ(give_backs, 1);
        set_idle_memory_give_back(nullptr);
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
