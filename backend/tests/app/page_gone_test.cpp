/*
 * Checks what happens to terminals when the page that opened them goes away. The fixture starts a
 * backend and sends it commands on behalf of a chosen page; open creates a terminal, has its shell
 * print its process id and runs a line in it. With that id the test can watch the shell's whole
 * session from outside, after page_gone has been called for one of two pages. It then checks that
 * a late call from the gone page gets no terminal either.
 */
#include "app/page_gone.h"

#include "app/start_backend.h"
#include "core/dispatcher.h"
#include "platform/session_processes.h"
#include "support/calls.h"
#include "support/outcome.h"
#include "support/private_profile.h"
#include "terminal/pty_state.h"

#include <charconv>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace kestrow {
namespace {

    using namespace std::chrono_literals;
    using testing::outcome;

    // Terminals opened through the command table by pages, as the shell hands their calls on.
    class PageGone : public ::testing::Test {
    protected:
        // The fixture's members already exist when this runs, so the shell is set after the
        // backend has started but before a terminal is opened.
        void SetUp() override { m_profile.set("KESTROW_SHELL", "/bin/sh"); }

        // Waits at most 20 seconds and turns silence into an error, so a lost answer fails the
        // test instead of hanging it.
        Answer call(std::string const& command, nlohmann::json args, CallerPage page)
        {
            auto pending = testing::make_call(command, std::move(args));
            pending.call.page = page;
            EXPECT_TRUE(m_backend->dispatch(pending.call));
            if (pending.answer.wait_for(20s) != std::future_status::ready)
                return std::unexpected("no answer");
            return pending.answer.get();
        }

        // A terminal of `page` running `line`, and the id of its shell's session.
        std::pair<TerminalId, pid_t> open(CallerPage page, std::string const& line)
        {
            auto created = call("pty_create", {{"cwd", nullptr}}, page);
            EXPECT_TRUE(created) << created.error();
            // The fallback "0" keeps stoull from throwing when the creation failed, which the line
            // above has already reported.
            auto id = std::stoull(created.value_or("0"));
            EXPECT_TRUE(call("pty_write", {{"id", id}, {"data", "echo pid-$$; " + line + "\n"}}, page));
            return {id, shell_of(id, page)};
        }

        pid_t shell_of(TerminalId id, CallerPage page)
        {
            // Output is gathered over many reads, since one read may end in the middle of the pid.
            std::string seen;
            auto deadline = std::chrono::steady_clock::now() + 20s;
            while (std::chrono::steady_clock::now() < deadline) {
                auto text = call("pty_read", {{"id", id}}, page);
                seen += nlohmann::json::parse(text.value_or("\"\"")).get<std::string>();
                // The digits after "pid-" that end in the line feed of the echo's output, not of its input.
                for (auto at = seen.find("pid-"); at != std::string::npos; at = seen.find("pid-", at + 1)) {
                    pid_t pid = 0;
                    // The echoed input has "$$" after "pid-", which is no number. In the output
                    // "pid-1234\r\n" the digits must be followed by the carriage return, so a
                    // partial "pid-12" at the end of the buffer waits for the next read.
                    auto [end, error] = std::from_chars(seen.data() + at + 4, seen.data() + seen.size(), pid);
                    if (error == std::errc() && end < seen.data() + seen.size() && *end == '\r')
                        return pid;
                }
                std::this_thread::sleep_for(5ms);
            }
            ADD_FAILURE() << "the shell never said its pid, only: " << seen;
            return 0;
        }

        // The processes this one has started and not yet reaped.
        static std::set<std::string> children()
        {
            std::set<std::string> pids;
            // Linux lists children under the thread that started them, so all threads have to be
            // asked.
            for (auto const& task : std::filesystem::directory_iterator("/proc/self/task")) {
                std::ifstream listed(task.path() / "children");
                for (std::string pid; listed >> pid;)
                    pids.insert(pid);
            }
            return pids;
        }

        static bool ends_within(pid_t session, std::chrono::seconds limit)
        {
            // The session is looked at before the clock, so even an expired limit allows one look.
            auto deadline = std::chrono::steady_clock::now() + limit;
            while (session_has_live_process(session)) {
                if (std::chrono::steady_clock::now() > deadline)
                    return false;
                std::this_thread::sleep_for(10ms);
            }
            return true;
        }

        // Order matters: the profile is in place before the backend starts, and the backend is
        // destroyed before the app and the profile.
        testing::PrivateProfile m_profile;
        HeadlessApp m_app;
        std::unique_ptr<Backend> m_backend = start_backend(m_app);
    };

    TEST_F(PageGone, EndsTheTerminalsOfThatPageOnlyWithWhatRunsInThem)
    {
        CallerPage const reloaded {(1ull << 32) | 3};
        CallerPage const other {(2ull << 32) | 1};
        auto [plain, plain_session] = open(reloaded, "sleep 30");
        // An ignored signal stays ignored in the programs a shell starts, so a hangup alone ends
        // neither this shell nor its sleep.
        auto [stubborn, stubborn_session] = open(reloaded, "trap '' HUP; sleep 30");
        auto [kept, kept_session] = open(other, "sleep 30");

        page_gone(*m_backend, reloaded);
        EXPECT_TRUE(ends_within(plain_session, 10s));
        EXPECT_TRUE(ends_within(stubborn_session, 10s));
        for (auto id : {plain, stubborn})
            EXPECT_EQ(outcome(call("pty_write", {{"id", id}, {"data", "x"}}, reloaded)),
                "error: PTY instance is closed");
        EXPECT_TRUE(session_has_live_process(kept_session));
        EXPECT_TRUE(call("pty_write", {{"id", kept}, {"data", "echo still\n"}}, other));

        // A terminal the page that went away still had on its way is refused, and nothing of it keeps
        // running.
        auto before = children();
        auto late = call("pty_create", {{"cwd", nullptr}}, reloaded);
        EXPECT_EQ(outcome(late), std::string("error: ") + terminal::page_gone_error);
        // A shell left running or unreaped by the refused call would appear here as an extra pid.
        EXPECT_EQ(children(), before);
        auto next = call("pty_create", {{"cwd", nullptr}}, other);
        // Ids count upwards, so if kept is 3 the next terminal must be 4; a 5 would mean that the
        // refused call had used one up.
        EXPECT_EQ(outcome(next), "ok: " + std::to_string(kept + 1)) << "the refused terminal took a slot";
    }

} // namespace
} // namespace kestrow
