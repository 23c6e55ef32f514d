/*
 * Checks how a flat process table becomes the tree below one root, what that tree adds up to, and
 * how two readings of it compare. The walks use small hand-made tables with 10 as the root, the
 * parser gets literal stat lines, and the last test runs both live readers against a real shell.
 * Because the system reuses pids, a walk has to end even when parents form a circle, and a reading
 * tells processes apart by pid and start time together.
 */
#include "system/process_table.h"
#include "system/process_tree.h"

#include "support/temp_dir.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kestrow {
namespace {

    ProcessTable table_of(std::vector<ProcessInfo> processes)
    {
        return {.processes = std::move(processes), .total_memory_bytes = 1 << 30};
    }

    ProcessInfo process(Pid pid, std::optional<Pid> parent, std::uint64_t memory = 0)
    {
        return {.pid = pid, .parent = parent, .memory_bytes = memory};
    }

    TEST(ProcessTree, WalksDescendantsGenerationByGenerationAndTakesEachOnce)
    {
        struct Case {
            std::string name;
            std::vector<ProcessInfo> processes;
            std::vector<Pid> descendants;
        };
        // The order of the result is checked too: in the second case 30 stands before its parent
        // 11 in the table, yet 11 and 12 come first and their children 30 and 31 follow.
        Case const cases[] = {
            {"alone", {process(1, std::nullopt), process(10, 1), process(99, 1)}, {}},
            {"generations in table order",
                {process(10, 1), process(30, 11), process(11, 10), process(12, 10), process(31, 12),
                    process(20, 1)},
                {11, 12, 30, 31}},
            // A reused pid can make parents point in a circle, back to the root itself.
            {"cycle through the root", {process(10, 12), process(11, 10), process(12, 11)}, {11, 12}},
            {"cycle below the root", {process(10, 1), process(11, 10), process(12, 13), process(13, 12)},
                {11}},
            // A process whose parent has ended was handed to another parent and is no longer the app's.
            {"orphaned grandchild", {process(10, 1), process(11, 10), process(40, 1)}, {11}},
        };
        for (auto const& item : cases) {
            SCOPED_TRACE(item.name);
            EXPECT_EQ(descendants(table_of(item.processes), 10), item.descendants);
        }
    }

    TEST(ProcessTree, ReadingCountsTheRootAndEveryDescendantOnce)
    {
        constexpr std::uint64_t gib = 1ull << 30;
        // The parents run in a circle, 10 to 12 to 11 and back to 10, so a walk that counted the
        // root again would exceed 3 GiB. Process 50 hangs elsewhere and adds nothing.
        auto table = table_of(
            {process(10, 12, gib), process(11, 10, gib), process(12, 11, gib), process(50, 1, gib)});
        auto reading = read_tree(table, 10);
        ASSERT_TRUE(reading);
        EXPECT_EQ(reading->memory_bytes, 3 * gib);
        EXPECT_EQ(reading->cpu_ticks.size(), 3u);
        // A root that is not in the table gives no reading, which differs from a reading of zero.
        EXPECT_FALSE(read_tree(table, 77));
    }

    TEST(ProcessTree, TicksBetweenReadingsFollowEachProcess)
    {
        // Each key is a pid with its start ticks, and the value is the processor ticks used so
        // far.
        TreeReading before {.cpu_ticks = {{{10, 5}, 100}, {{11, 6}, 40}, {{12, 7}, 30}}};
        // 10 used 50 more; 11 ended; 12 is a new process under a reused pid; 13 started since.
        TreeReading after {.cpu_ticks = {{{10, 5}, 150}, {{12, 90}, 4}, {{13, 95}, 6}}};
        // 50 from process 10, plus the full 4 and 6 of the two with no earlier entry. The 40 and
        // 30 of those that are gone are not subtracted, so the result cannot fall below zero.
        EXPECT_EQ(ticks_between(before, after), 60u);
        EXPECT_EQ(ticks_between(after, after), 0u);
    }

    TEST(ProcessTable, ParsesAStatLineWhoseNameHoldsBlanksAndParentheses)
    {
        // The name ends at the last closing parenthesis; splitting at blanks or at the first one
        // would shift every field after it.
        std::string line = "4242 (we (ird) name) S 17 4242 4242 0 -1 4194304 100 0 0 0 25 7 0 0 20 0 1 0 "
                           "8800 12345678 300 18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 3 0 0 0 0 0\n";
        auto parsed = parse_process_stat(line, 4096);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->pid, 4242);
        EXPECT_EQ(parsed->parent, std::optional<Pid>(17));
        // User time 25 plus system time 7.
        EXPECT_EQ(parsed->cpu_ticks, 32u);
        EXPECT_EQ(parsed->start_ticks, 8800u);
        // The line gives resident memory in pages, here 300 of the 4096 bytes passed in.
        EXPECT_EQ(parsed->memory_bytes, 300u * 4096);

        auto kernel
            = parse_process_stat("2 (kthreadd) S 0 0 0 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 1 0 0 0", 4096);
        ASSERT_TRUE(kernel);
        // The kernel writes parent 0 for a process that has none.
        EXPECT_EQ(kernel->parent, std::nullopt);
        EXPECT_FALSE(parse_process_stat("12 (cut short) S 1 2 3", 4096));
        EXPECT_FALSE(parse_process_stat("", 4096));
    }

    TEST(ProcessTable, BothReadersSeeAShellAndTheProgramsItStarted)
    {
        char const* argv[] = {"/bin/sh", "-c", "sleep 5 & sleep 5", nullptr};
        pid_t shell = 0;
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        // Group 0 makes the shell the leader of a new group numbered by its own pid, so the kill
        // of -shell below reaches both sleeps and spares the test process.
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        ASSERT_EQ(posix_spawn(&shell, argv[0], nullptr, &attributes, const_cast<char**>(argv), environ), 0);
        posix_spawnattr_destroy(&attributes);

        auto const own = ::getpid();
        std::pair<char const*, ProcessTable (*)()> const readers[] = {
            {"whole table", [] { return read_process_table(); }},
            {"own tree", [] { return read_process_tree(::getpid()); }},
        };
        for (auto const& [name, read] : readers) {
            SCOPED_TRACE(name);
            // The shell needs a moment to start both sleeps.
            ProcessTable table;
            // Each call also leaves its reading in table, so the checks after the loop look at the
            // last one taken.
            auto sleeps_below_shell = [&] {
                table = read();
                return std::count_if(table.processes.begin(), table.processes.end(),
                           [&](ProcessInfo const& p) { return p.parent == shell; })
                    == 2;
            };
            // Gives up after about two seconds, well within the five that the sleeps last.
            for (int attempt = 0; attempt < 100 && !sleeps_below_shell(); ++attempt)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            auto found = descendants(table, own);
            EXPECT_NE(std::find(found.begin(), found.end(), shell), found.end());
            // The shell and its two sleeps; other children of the test process may add to them.
            EXPECT_GE(found.size(), 3u);
            EXPECT_GT(table.total_memory_bytes, 0u);
        }
        // The tree holds this process and its descendants and nothing else.
        auto tree = read_process_tree(own);
        // The one more is the root, which descendants leaves out.
        EXPECT_EQ(tree.processes.size(), descendants(tree, own).size() + 1);
        EXPECT_TRUE(read_process_tree(shell).processes.size() >= 3);
        ::kill(-shell, SIGKILL);
        ::waitpid(shell, nullptr, 0);
        // This holds only after waitpid: a killed process keeps its entry until its parent reaps
        // it.
        EXPECT_TRUE(read_process_tree(shell).processes.empty());
    }

} // namespace
} // namespace kestrow
