/*
 * Checks what a `Backend` does with a call before its body runs: which arguments it refuses, and
 * which lane it reports for the call. Both tests build a backend over one small command table
 * whose bodies answer with a value derived from their argument. The first test dispatches calls
 * and reads each answer from a future, using a shared count of bodies run to show that an early
 * refusal reached none. The second only asks for the order of a call and compares it.
 */
#include "core/adapter.h"
#include "core/dispatcher.h"
#include "support/calls.h"

#include <atomic>
#include <gtest/gtest.h>

namespace kestrow {
namespace {

    using namespace std::chrono_literals;

    std::atomic<int> bodies_run = 0;

    std::string change_project(std::string root)
    {
        // The answer is the length of the root, so a case can tell that the argument arrived
        // whole: 4095 bytes give "4095".
        ++bodies_run;
        return std::to_string(root.size());
    }
    std::string write_terminal(TerminalId id, std::string)
    {
        ++bodies_run;
        return std::to_string(id);
    }

    // Three entries share one body, so they differ only in run mode and lane policy. The names in
    // braces follow the order of the body's parameters.
    constexpr CommandEntry entries[] = {
        command<&change_project>("test_change", RunMode::Direct, LanePolicy::ProjectChange, {"rootPath"}),
        command<&write_terminal>("test_write", RunMode::Direct, LanePolicy::Terminal, {"id", "data"}),
        command<&change_project>("test_read", RunMode::Direct, LanePolicy::Concurrent, {"rootPath"}),
        command<&change_project>("test_task", RunMode::Task, LanePolicy::ProjectChange, {"rootPath"}),
    };
    constexpr CommandTable table {entries};

    // 1048576 bytes, so the root of 64 MiB below has the 67108864 bytes its error text names.
    constexpr std::size_t mib = 1 << 20;

    struct LaneKeyCase {
        char const* what;
        char const* command;
        nlohmann::json args;
        // The answer, or the start of the error text.
        Answer expected;
        // Refused on the calling thread before any lane or body sees the call.
        bool refused_at_once = false;
    };

    TEST(Dispatch, RefusesLaneKeysNoPathCanBeBeforeTheyReachALane)
    {
        std::string const change_error = "invalid args `rootPath` for command `test_change`: ";
        // The longest root accepted has 4095 bytes and the next size up is refused. Cases not
        // marked as refused at once are checked for their answer only, not for when it comes.
        LaneKeyCase const cases[] = {
            {"a root of the longest path", "test_change", {{"rootPath", std::string(4095, 'a')}}, "\"4095\""},
            {"a root one byte longer", "test_change", {{"rootPath", std::string(4096, 'a')}},
                std::unexpected(change_error + "invalid length: a path of 4096 bytes, expected at most 4095"),
                true},
            {"a root of 64 MiB", "test_change", {{"rootPath", std::string(64 * mib, 'a')}},
                std::unexpected(
                    change_error + "invalid length: a path of 67108864 bytes, expected at most 4095"),
                true},
            {"a root that is no string", "test_change", {{"rootPath", 42}},
                std::unexpected(change_error + "invalid type: integer `42`, expected a string")},
            {"no root", "test_change", nlohmann::json::object(),
                std::unexpected(change_error + "missing required key")},
            {"a terminal id", "test_write", {{"id", 7}, {"data", ""}}, "\"7\""},
            {"a terminal id of a 1 MiB string", "test_write", {{"id", std::string(mib, '7')}, {"data", ""}},
                std::unexpected(
                    std::string("invalid args `id` for command `test_write`: invalid type: string \"777"))},
        };
        HeadlessApp app;
        Backend backend(app, table);
        for (auto const& test : cases) {
            SCOPED_TRACE(test.what);
            bodies_run = 0;
            auto pending = testing::make_call(test.command, test.args);
            // A refused call must return true here as well: its refusal comes through the answer,
            // not through the return value.
            ASSERT_TRUE(backend.dispatch(pending.call));
            if (test.refused_at_once) {
                // A wait of zero seconds only looks: the answer is ready only if it was given by
                // the time `dispatch` returned.
                EXPECT_EQ(pending.answer.wait_for(0s), std::future_status::ready);
                EXPECT_EQ(bodies_run, 0);
            }
            ASSERT_EQ(pending.answer.wait_for(30s), std::future_status::ready);
            auto answer = pending.answer.get();
            // The kind of answer is compared first, since reading the value of an error, or the
            // error of a value, is not allowed.
            ASSERT_EQ(answer.has_value(), test.expected.has_value()) << (answer ? *answer : answer.error());
            if (answer)
                EXPECT_EQ(*answer, *test.expected);
            else
                EXPECT_TRUE(answer.error().starts_with(test.expected.error()))
                    << answer.error().substr(0, 200);
        }
    }

    struct OrderCase {
        char const* what;
        char const* command;
        nlohmann::json args;
        ArgsKnown known;
        CallOrder expected;
    };

    // Tasks run side by side whatever their lane, so only direct commands of a lane keep their order, and a
    // long call's head tells its lane only when it holds the argument that names it.
    TEST(Dispatch, TellsTheLaneInWhichACallKeepsItsOrder)
    {
        auto const all = ArgsKnown::All;
        auto const head = ArgsKnown::Head;
        // The root "/p/./a/" gives the lane "project:/p/a", so spellings of one path share a lane.
        // Without its id, a head leaves the lane unknown, as the rest may still name it, while a
        // whole call falls into "pty:" with nothing after the colon.
        OrderCase const cases[] = {
            {"a change of a project", "test_change", {{"rootPath", "/p/./a/"}}, all,
                CallOrder::in_lane("project:/p/a")},
            {"a write of a terminal", "test_write", {{"id", 7}, {"data", ""}}, all,
                CallOrder::in_lane("pty:7")},
            {"a head with the terminal id", "test_write", {{"id", 7}}, head, CallOrder::in_lane("pty:7")},
            {"a head without it", "test_write", nlohmann::json::object(), head, CallOrder::unknown()},
            {"a whole call without it", "test_write", nlohmann::json::object(), all,
                CallOrder::in_lane("pty:")},
            {"a root longer than any path", "test_change", {{"rootPath", std::string(4096, 'a')}}, all,
                CallOrder::free()},
            {"a concurrent command", "test_read", {{"rootPath", "/p"}}, all, CallOrder::free()},
            {"a task", "test_task", {{"rootPath", "/p"}}, all, CallOrder::free()},
            {"an unknown command", "no_such_command", nlohmann::json::object(), head, CallOrder::free()},
        };
        HeadlessApp app;
        Backend backend(app, table);
        for (auto const& test : cases) {
            SCOPED_TRACE(test.what);
            EXPECT_EQ(backend.order_of(test.command, test.args, test.known), test.expected);
        }
    }

} // namespace
} // namespace kestrow
