/*
 * Feeds hand-built process tables and chosen times to one meter, so each expected figure follows
 * from arithmetic, then measures a real busy child. The meter keeps state between calls: processor
 * use comes from ticks gained since an earlier call, so the order of calls matters and a first
 * figure is zero. Memory needs no earlier call. Most figures are compared as JSON text, which pins
 * key order and number format too.
 */
#include "system/app_resources.h"
#include "system/process_table.h"

#include <csignal>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kestrow {
namespace {

    using Clock = ResourceMeter::Clock;
    using namespace std::chrono_literals;

    // Process 11 is the child of 10, so measuring 10 adds up both: 2 GiB and 1 GiB give 3072 MB.
    ProcessTable table_with(std::uint64_t own_ticks, std::uint64_t child_ticks, std::uint64_t total_memory)
    {
        return {
            .processes = {
                {.pid = 10, .parent = 1, .cpu_ticks = own_ticks, .start_ticks = 1, .memory_bytes = 2ull << 30},
                {.pid = 11, .parent = 10, .cpu_ticks = child_ticks, .start_ticks = 2, .memory_bytes = 1ull << 30},
            },
            .total_memory_bytes = total_memory,
            .ticks_per_second = 100,
        };
    }

    std::string json_of(SystemInfo const& info)
    {
        nlohmann::ordered_json json = info;
        return json.dump();
    }

    TEST(AppResources, ProcessorUseIsMeasuredOverTheTimeSinceTheLastCall)
    {
        ResourceMeter meter;
        auto start = Clock::now();
        auto first = meter.measure(table_with(500, 100, 12ull << 30), 10, start);
        EXPECT_EQ(json_of(first), R"({"cpu_usage":0.0,"memory_mb":3072.0,"memory_percent":25.0})");

        // 150 ticks of 10 ms over two seconds: three quarters of one processor.
        auto second = meter.measure(table_with(600, 150, 12ull << 30), 10, start + 2s);
        EXPECT_EQ(second.cpu_usage, 75.0f);

        // Too soon after: the last figure stands and the interval goes on.
        EXPECT_EQ(meter.measure(table_with(700, 150, 12ull << 30), 10, start + 2s + 100ms).cpu_usage, 75.0f);
        // Counted from the reading at two seconds: 100 ticks in one second. Had the call at 100 ms
        // restarted the interval, no ticks would have been gained since and this would be 0.
        EXPECT_EQ(meter.measure(table_with(700, 150, 12ull << 30), 10, start + 3s).cpu_usage, 100.0f);
    }

    TEST(AppResources, MissingProcessOrMemoryGivesZeros)
    {
        ResourceMeter meter;
        // A total of zero must not be divided by; the sum of memory still stands.
        EXPECT_EQ(json_of(meter.measure(table_with(1, 1, 0), 10, Clock::now())),
            R"({"cpu_usage":0.0,"memory_mb":3072.0,"memory_percent":0.0})");
        EXPECT_EQ(json_of(meter.measure(table_with(1, 1, 1ull << 30), 99, Clock::now())),
            R"({"cpu_usage":0.0,"memory_mb":0.0,"memory_percent":0.0})");
    }

    TEST(AppResources, SinglePrecisionFiguresAreWrittenInTheirShortestForm)
    {
        // Widened to double before writing, 0.1f would come out as 0.10000000149011612.
        EXPECT_EQ(json_of({.cpu_usage = 0.1f, .memory_mb = 0.1, .memory_percent = 12.345678f}),
            R"({"cpu_usage":0.1,"memory_mb":0.1,"memory_percent":12.345678})");
    }

    TEST(AppResources, ABusyChildShowsInTheNextFigure)
    {
        ResourceMeter meter;
        auto own = ::getpid();
        EXPECT_EQ(meter.measure(read_process_table(), own, Clock::now()).cpu_usage, 0.0f);

        char const* argv[] = {"/bin/sh", "-c", "while :; do :; done", nullptr};
        pid_t busy = 0;
        ASSERT_EQ(posix_spawn(&busy, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ), 0);
        std::this_thread::sleep_for(600ms);
        // Read while the child still runs, since its ticks leave the table with it.
        auto info = meter.measure(read_process_table(), own, Clock::now());
        ::kill(busy, SIGKILL);
        ::waitpid(busy, nullptr, 0);
        EXPECT_GT(info.cpu_usage, 20.0f);
        EXPECT_GT(info.memory_mb, 0.0);
    }

} // namespace
} // namespace kestrow
