#include "app/start_backend.h"
#include "base/text.h"
#include "support/calls.h"
#include "support/driver.h"
#include "support/live_heap.h"
#include "support/outcome.h"
#include "terminal_fixture.h"
#include "tools/headless_app.h"

#include <fstream>
#include <future>
#include <sys/stat.h>

namespace kestrow::terminal {
namespace {

    using namespace std::chrono_literals;

    // Whether `path` comes to exist within 20 seconds.
    bool appears(std::filesystem::path const& path)
    {
        auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        return std::filesystem::exists(path);
    }

    // Lines of input, `size` bytes of them: a terminal takes a few KiB of lines that its program does not
    // read, and no more.
    std::string typed_lines(std::size_t size)
    {
        std::string lines;
        while (lines.size() < size)
            lines += "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcde\n";
        return lines;
    }

    // Terminal commands as the pages send them: through the command table and its lanes.
    class BackendTerminalTest : public TerminalTest {
    protected:
        std::future<Answer> send(std::string command, nlohmann::json args)
        {
            auto pending = testing::make_call(std::move(command), std::move(args));
            EXPECT_TRUE(m_backend->dispatch(pending.call));
            return std::move(pending.answer);
        }

        nlohmann::json value(std::future<Answer> answer)
        {
            auto got = answer.get();
            EXPECT_TRUE(got) << got.error();
            return got ? nlohmann::json::parse(*got) : nlohmann::json();
        }

        void read_until(TerminalId id, std::string_view needle)
        {
            std::string seen;
            auto deadline = std::chrono::steady_clock::now() + 20s;
            while (seen.find(needle) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
                seen += value(send("pty_read", {{"id", id}})).get<std::string>();
                std::this_thread::sleep_for(5ms);
            }
            EXPECT_NE(seen.find(needle), std::string::npos) << seen;
        }

        // Runs `line` with the shell's prompt set to "idle> " and reads until `printed` and that prompt after
        // it: then the shell waits for input, and the terminal has nothing more to give until it gets some.
        void run_until_idle(TerminalId id, std::string const& line, std::string const& printed)
        {
            value(send("pty_write", {{"id", id}, {"data", "PS1='idle> '; " + line + "\n"}}));
            read_until(id, printed + "idle> ");
        }

    private:
        HeadlessApp m_app;
        std::unique_ptr<Backend> m_backend = start_backend(m_app);
    };

    TEST_F(BackendTerminalTest, AWriterBlockedOnOneTerminalDoesNotDelayAnother)
    {
        // The stuck shell reads none of its input until the test writes a line into this pipe.
        auto release = temp() / "release";
        ASSERT_EQ(::mkfifo(release.c_str(), 0600), 0);
        auto stuck = value(send("pty_create", nlohmann::json::object())).get<TerminalId>();
        auto other = value(send("pty_create", nlohmann::json::object())).get<TerminalId>();
        value(send("pty_write",
            {{"id", stuck},
                {"data", "echo a-$((1+1)); read go < '" + release.string() + "'; cat >/dev/null\n"}}));
        read_until(stuck, "a-2");

        // Far more input than the terminal buffers while the shell reads none of it.
        auto blocked = send("pty_write", {{"id", stuck}, {"data", typed_lines(1024 * 1024)}});
        ASSERT_EQ(blocked.wait_for(300ms), std::future_status::timeout) << "the write did not block";

        value(send("pty_write", {{"id", other}, {"data", "echo b-$((1+1))\n"}}));
        read_until(other, "b-2");
        // Nothing but the terminal's own limit on a write that makes no progress (seconds) could have ended
        // the stuck write by now, and no round trip of a quiet shell comes near it.
        EXPECT_EQ(blocked.wait_for(0s), std::future_status::timeout)
            << "the other terminal was served while the write was still blocked";
        std::ofstream(release) << "go\n";
        EXPECT_TRUE(blocked.get()) << "the write completes once the program reads";
    }

    TEST_F(BackendTerminalTest, ACloseEndsTheTerminalAtOnceAndDropsTheWritesQueuedBeforeIt)
    {
        auto id = value(send("pty_create", nlohmann::json::object())).get<TerminalId>();
        value(send("pty_write", {{"id", id}, {"data", "echo a-$((1+1)); sleep 1000\n"}}));
        read_until(id, "a-2");

        // Lines typed into a program that takes none: the first write waits for it, the others behind it,
        // each until the program has taken nothing of it for several seconds.
        std::vector<std::future<Answer>> writes;
        for (int typed = 0; typed < 4; ++typed)
            writes.push_back(send("pty_write", {{"id", id}, {"data", typed_lines(256 * 1024)}}));
        ASSERT_EQ(writes.front().wait_for(300ms), std::future_status::timeout) << "the write did not block";

        auto closed = send("pty_close", {{"id", id}});
        ASSERT_EQ(closed.wait_for(60s), std::future_status::ready);
        EXPECT_TRUE(closed.get());
        for (auto& write : writes)
            EXPECT_EQ(testing::outcome(write.get()), std::string("error: ") + closed_error);
    }

    TEST_F(BackendTerminalTest, ReadsThatFindNothingAreAnsweredBeforeDispatchReturns)
    {
        auto id = value(send("pty_create", nlohmann::json::object())).get<TerminalId>();
        run_until_idle(id, "echo a-$((1+1))", "a-2\r\n");

        auto idle = send("pty_read", {{"id", id}});
        ASSERT_EQ(idle.wait_for(0s), std::future_status::ready);
        EXPECT_EQ(value(std::move(idle)), "");

        // Output still comes through the read's lane, whole and in order.
        value(send("pty_write", {{"id", id}, {"data", "echo b-$((1+1)); echo c-$((1+2))\n"}}));
        read_until(id, "b-2\r\nc-3");

        value(send("pty_close", {{"id", id}}));
        auto closed = send("pty_read", {{"id", id}});
        ASSERT_EQ(closed.wait_for(0s), std::future_status::ready);
        EXPECT_EQ(value(std::move(closed)), "");
        EXPECT_EQ(send("pty_read", {{"id", id + 1}}).get(), Answer(std::unexpected("PTY instance not found")));
    }

    TEST_F(BackendTerminalTest, ReadsBoundedByMaxBytesHandOverEveryByteInOrder)
    {
        // About 3 MiB of lines with two- and three-byte characters, read while it is printed, 64 KiB at most
        // a read: no answer is longer, each ends at a character's end, and joined they are the output.
        constexpr int lines = 200'000;
        constexpr std::size_t limit = 64 * 1024;
        // awk marks when it has printed 15,000 lines (about 230 KB): far more than the kernel holds of a
        // terminal's output, so at least a read's worth then waits in the terminal's queue.
        constexpr int marked_line = 15'000;
        auto waiting = temp() / "waiting";
        auto id = value(send("pty_create", nlohmann::json::object())).get<TerminalId>();
        run_until_idle(id, "stty -echo -onlcr; echo ready-$((1+1))", "ready-2\n");
        value(send("pty_write",
            {{"id", id},
                {"data",
                    "printf 'BEG''IN\\n'; awk 'BEGIN { for (i = 1; i <= " + std::to_string(lines)
                        + "; i++) { printf \"%d \\342\\224\\200\\342\\224\\202 \\303\\251\\n\", i; if (i == "
                        + std::to_string(marked_line) + ") { fflush(); printf \"\" > \"" + waiting.string()
                        + "\" } } }'; printf 'DO''NE\\n'\n"}}));
        ASSERT_TRUE(appears(waiting)) << "awk never printed its first lines";

        std::string seen;
        std::size_t longest = 0;
        // Within the test's own limit of five minutes: on a machine loaded many times over, the 3 MiB took
        // longer than a minute to come through.
        auto deadline = std::chrono::steady_clock::now() + 4min;
        while (seen.find("DONE\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            auto text = value(send("pty_read", {{"id", id}, {"maxBytes", limit}})).get<std::string>();
            ASSERT_LE(text.size(), limit);
            ASSERT_TRUE(is_utf8(text)) << "a read ended inside a character";
            longest = std::max(longest, text.size());
            if (text.empty())
                std::this_thread::sleep_for(1ms);
            seen += text;
        }
        EXPECT_GT(longest, limit - 4) << "no read was bounded";
        std::string expected = "BEGIN\n";
        for (int i = 1; i <= lines; ++i)
            expected += std::to_string(i) + " \xE2\x94\x80\xE2\x94\x82 \xC3\xA9\n";
        expected += "DONE\n";
        auto begin = seen.find("BEGIN\n");
        ASSERT_NE(begin, std::string::npos);
        auto body = seen.substr(begin, expected.size());
        EXPECT_EQ(body.size(), expected.size());
        EXPECT_TRUE(body == expected) << "the output came changed or out of order";
        value(send("pty_close", {{"id", id}}));
    }

    TEST_F(BackendTerminalTest, AMaxBytesOfTheWrongKindIsRefusedEvenWithNothingWaiting)
    {
        auto id = value(send("pty_create", nlohmann::json::object())).get<TerminalId>();
        run_until_idle(id, "echo a-$((1+1))", "a-2\r\n");
        auto refused = send("pty_read", {{"id", id}, {"maxBytes", 1.5}}).get();
        ASSERT_FALSE(refused);
        EXPECT_NE(refused.error().find("maxBytes"), std::string::npos) << refused.error();
        EXPECT_EQ(value(send("pty_read", {{"id", id}, {"maxBytes", 10}})), "");
        value(send("pty_close", {{"id", id}}));
    }

    TEST_F(BackendTerminalTest, AThousandTerminalsOpenedAndClosedKeepOnlyTheirIds)
    {
        // Each shell prints, and is closed with output nobody read still queued.
        auto cycle = [&] {
            auto id = value(send("pty_create", nlohmann::json::object())).get<TerminalId>();
            value(send("pty_write", {{"id", id}, {"data", "seq 1 2000; echo up-$((1+1)); seq 1 2000\n"}}));
            read_until(id, "up-2");
            value(send("pty_close", {{"id", id}}));
        };
        // The first terminals start the workers and lanes that stay for the rest of the run.
        for (int i = 0; i < 20; ++i)
            cycle();
        auto before = testing::live_heap_bytes();
        for (int i = 0; i < 1000; ++i)
            cycle();
        auto grown = static_cast<std::ptrdiff_t>(testing::live_heap_bytes() - before);
        // What stays is each id's empty slot (an id is never handed out twice): 16 bytes a terminal.
        EXPECT_LT(grown, 64 * 1024) << "bytes kept after 1,000 terminals were closed";
    }

    TEST(TerminalDriver, ATerminalAnswersThroughTheCommandDriver)
    {
        testing::PrivateProfile profile;
        profile.set("KESTROW_SHELL", "/bin/sh");
        testing::LiveDriver driver;
        EXPECT_EQ(driver.ask(testing::request("pty_create", {{"cwd", nullptr}})),
            nlohmann::json({{"ok", true}, {"value", 0}}));
        EXPECT_EQ(driver.ask(testing::request("pty_write", {{"id", 0}, {"data", "echo hi-$((40+2))\n"}})),
            nlohmann::json({{"ok", true}, {"value", nullptr}}));
        std::string printed;
        auto deadline = std::chrono::steady_clock::now() + 20s;
        while (printed.find("hi-42") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            auto reply = driver.ask(testing::request("pty_read", {{"id", 0}}));
            ASSERT_EQ(reply["ok"], true) << reply;
            auto text = reply["value"].get<std::string>();
            if (text.empty())
                std::this_thread::sleep_for(5ms);
            printed += text;
        }
        EXPECT_NE(printed.find("hi-42"), std::string::npos) << printed;
        EXPECT_EQ(driver.ask(testing::request("pty_close", {{"id", 0}})),
            nlohmann::json({{"ok", true}, {"value", nullptr}}));
        EXPECT_EQ(driver.ask(testing::request("pty_write", {{"id", 0}, {"data", "x"}})),
            nlohmann::json({{"ok", false}, {"error", "PTY instance is closed"}}));
    }

} // namespace
} // namespace kestrow::terminal
