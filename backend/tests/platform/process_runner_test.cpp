/*
 * Runs real shell commands through the process runner and checks what comes back: output, exit
 * code or signal, and why a run was stopped. The stop tests cover a timeout, too much output and
 * the end of the application, and look in /proc to see that background children are gone too.
 * Other tests check what the child inherits, how its program is found and which errors a failed
 * start gives. Stopping everything is final for the process, so that test runs in a child of its
 * own.
 */
#include "platform/process_runner.h"

#include "support/temp_dir.h"

#include <csignal>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace kestrow {
namespace {

    using namespace std::chrono_literals;
    using testing::TempDir;

    ProcessOutput run(ProcessRequest const& request)
    {
        auto output = run_process(request);
        // The error is read only when the check fails, as the message is not built otherwise. The
        // test then goes on with an empty output.
        EXPECT_TRUE(output.has_value()) << output.error();
        return output.value_or(ProcessOutput {});
    }

    TEST(ProcessRunner, DrainsLargeOutputOnBothStreamsWithoutDeadlock)
    {
        // stderr is written first and in full: a runner that read stdout alone would block the child forever.
        auto output = run(shell_command("head -c 1048576 /dev/zero >&2; head -c 1048576 /dev/zero; exit 0"));
        EXPECT_EQ(output.exit_code, 0);
        // One MiB is far more than a pipe holds by default on Linux, so the child can finish only
        // if both streams are read while it runs.
        EXPECT_EQ(output.out.size(), 1048576u);
        EXPECT_EQ(output.err.size(), 1048576u);
    }

    TEST(ProcessRunner, ReportsExitCodesAndDeathBySignal)
    {
        struct Case {
            char const* line;
            std::optional<int> exit_code;
            int signal;
        };
        // A run ends with either an exit code or a signal: after a signal the code is empty, not 0
        // or 128 plus the signal number. Neither a failing exit nor a signal from the child itself
        // counts as stopped by the runner.
        Case const cases[] = {
            {"exit 0", 0, 0},
            {"exit 3", 3, 0},
            {"echo out; echo err >&2; exit 1", 1, 0},
            {"kill -TERM $$", std::nullopt, SIGTERM},
            {"kill -KILL $$", std::nullopt, SIGKILL},
        };
        for (auto const& c : cases) {
            auto output = run(shell_command(c.line));
            EXPECT_EQ(output.exit_code, c.exit_code) << c.line;
            EXPECT_EQ(output.signal, c.signal) << c.line;
            EXPECT_EQ(output.stopped, StopCause::None);
        }
        auto output = run(shell_command("echo out; echo err >&2"));
        EXPECT_EQ(output.out, "out\n");
        EXPECT_EQ(output.err, "err\n");
    }

    TEST(ProcessRunner, TimeoutEndsAProcessGroupThatIgnoresSigterm)
    {
        TempDir temp;
        auto pid_file = temp / "background.pid";
        // An ignored signal stays ignored in the programs the shell starts, so SIGTERM ends
        // neither sleep. The background one also keeps the output pipes open, so ending the shell
        // alone would not end the output.
        auto request
            = shell_command("trap '' TERM; sleep 30 & echo $! > '" + pid_file.string() + "'; sleep 30; wait");
        request.timeout = 300ms;
        auto started = std::chrono::steady_clock::now();
        auto output = run(request);
        // Well under the 30 seconds the sleeps would take, with room for a slow machine.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
        EXPECT_EQ(output.stopped, StopCause::Timeout);
        EXPECT_FALSE(output.exit_code.has_value());
        EXPECT_FALSE(output.succeeded());

        // The background child was killed with its group. It may linger as a zombie when nobody reaps
        // orphans.
        auto background = testing::read_file(pid_file);
        // Drops the line feed that echo wrote, since the number becomes part of a path.
        background.pop_back();
        auto alive = [&] {
            // An empty text means the process is gone; state Z after the name means it has ended
            // and only waits to be reaped.
            auto stat = testing::read_file("/proc/" + background + "/stat");
            return !stat.empty() && stat.find(") Z ") == std::string::npos;
        };
        // Gives the kill up to a second, 50 times 20 ms, to show in /proc.
        for (int i = 0; i < 50 && alive(); ++i)
            std::this_thread::sleep_for(20ms);
        EXPECT_FALSE(alive());
    }

    TEST(ProcessRunner, OutputPastTheLimitStopsTheProgram)
    {
        // exec puts cat in the shell's place, and cat would write without end. The line on stderr
        // comes first and must survive the stop.
        auto request = shell_command("printf 'before\\n' >&2; exec cat /dev/zero");
        request.output_limit = 1 << 20;
        auto output = run(request);
        EXPECT_EQ(output.stopped, StopCause::OutputLimit);
        EXPECT_FALSE(output.succeeded());
        EXPECT_GT(output.out.size(), request.output_limit);
        // At most one read beyond the limit is kept.
        EXPECT_LE(output.out.size(), request.output_limit + 65536);
        EXPECT_EQ(output.err, "before\n");

        // Exactly the limit, 1048576 bytes, is still allowed; only going past it stops the
        // program.
        request = shell_command("head -c 1048576 /dev/zero");
        request.output_limit = 1 << 20;
        output = run(request);
        EXPECT_EQ(output.stopped, StopCause::None);
        EXPECT_EQ(output.out.size(), request.output_limit);
    }

    // The stop cannot be undone, so it runs in a process of its own.
    TEST(ProcessRunnerDeathTest, TheAppsEndStopsWhatRunsWithItsGroupAndStartsNothingMore)
    {
        // This style runs the test program afresh for the child instead of only forking, which
        // suits a test that starts threads.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        auto stopped_at_app_end = [] {
            TempDir temp;
            auto pid_file = temp / "background.pid";
            auto request = shell_command("sleep 60 & echo $! > '" + pid_file.string() + "'; wait");
            // Longer than the 60 seconds the loop below may wait, so the timeout is not what ends
            // the run.
            request.timeout = 120s;
            // run_process blocks until its program ends, so it needs a thread of its own while
            // this one calls the stop.
            auto running = std::async(std::launch::async, [&] { return run_process(request); });
            auto deadline = std::chrono::steady_clock::now() + 60s;
            // A pid in the file proves that the shell and its background child are running.
            // Stopping earlier could refuse the start instead of ending a running group.
            while (testing::read_file(pid_file).empty()) {
                if (std::chrono::steady_clock::now() > deadline)
                    return false;
                std::this_thread::sleep_for(10ms);
            }
            stop_all_processes();
            // Waits for the run to return, so the background child is looked at only after the
            // stop has been carried out.
            auto output = running.get();
            auto background = testing::read_file(pid_file);
            background.pop_back();
            auto stat = testing::read_file("/proc/" + background + "/stat");
            bool background_gone = stat.empty() || stat.find(") Z ") != std::string::npos;
            // After the stop even a harmless command must be refused, with an error and no output.
            auto refused = run_process(shell_command("exit 0"));
            return output && output->stopped == StopCause::AppEnd && background_gone && !refused
                && refused.error() == "The application is ending";
        };
        // The exit code is how the result gets out of the child process; the empty pattern accepts
        // whatever it prints.
        EXPECT_EXIT(std::exit(stopped_at_app_end() ? 0 : 1), ::testing::ExitedWithCode(0), "");
    }

    TEST(ProcessRunner, AProgramThatCannotStartGivesItsOsErrorText)
    {
        auto missing = run_process(ProcessRequest {.argv = {"kestrow-no-such-program"}});
        ASSERT_FALSE(missing);
        EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");

        TempDir temp;
        // The program exists here, so the error comes from the working folder; the text is the
        // same as for a missing program.
        auto in_missing_folder
            = run_process(ProcessRequest {.argv = {"/bin/true"}, .working_dir = temp / "gone"});
        ASSERT_FALSE(in_missing_folder);
        EXPECT_EQ(in_missing_folder.error(), "No such file or directory (os error 2)");
    }

    TEST(ProcessRunner, ChildStartsCleanInItsOwnSession)
    {
        // A descriptor the test leaves inheritable must not reach the child.
        int leaked = ::open("/dev/null", O_RDONLY);
        ASSERT_GE(leaked, 0);
        // An ignored signal is passed on through exec, so the child would ignore SIGPIPE too
        // unless the runner resets it. The old handler is put back below.
        auto saved = std::signal(SIGPIPE, SIG_IGN);

        // $$ is the shell's own pid, so the descriptors and status are those of the child the
        // runner started. Fields 1 and 6 of its stat line are the pid and the session id.
        auto output = run(shell_command("ls /proc/$$/fd | tr '\\n' ' '; read -r line; echo \"[$line]\";"
                                        "grep SigIgn /proc/$$/status; cut -d' ' -f1,6 /proc/$$/stat"));
        ::close(leaked);
        std::signal(SIGPIPE, saved);

        EXPECT_NE(output.out.find("0 1 2 "), std::string::npos) << output.out;
        EXPECT_EQ(output.out.find(" " + std::to_string(leaked) + " "), std::string::npos) << output.out;
        // read meets the end of input at once and leaves the variable empty, so the brackets hold
        // nothing.
        EXPECT_NE(output.out.find("[]"), std::string::npos) << "standard input is empty";
        auto ignored_at = output.out.find("SigIgn:\t");
        ASSERT_NE(ignored_at, std::string::npos) << output.out;
        // "SigIgn:" and its tab are 8 characters, followed by a mask of 16 hex digits. Signal n
        // has bit n - 1, so SIGPIPE, number 13, is bit 12.
        auto ignored = std::stoull(output.out.substr(ignored_at + 8, 16), nullptr, 16);
        EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << "SIGPIPE is back at its default in the child";
        // The search starts before the final line feed and so finds the start of the last line.
        // For "123 123" and its line feed, the space is at 3 and both parts compared are "123";
        // the extra 2 drops the space and the line feed.
        auto stat_line = output.out.substr(output.out.rfind('\n', output.out.size() - 2) + 1);
        auto space = stat_line.find(' ');
        EXPECT_EQ(stat_line.substr(0, space), stat_line.substr(space + 1, stat_line.size() - space - 2))
            << "the child leads its own session: " << stat_line;
    }

    TEST(ProcessRunner, FindsProgramsOnTheChildsPathAndRunsInItsFolder)
    {
        TempDir temp;
        testing::write_script(temp / "bin" / "fake-tool", "echo \"fake $1\"; pwd");
        std::filesystem::create_directories(temp / "work");
        // The script lies only in the temporary bin folder, so it can be found only through the
        // PATH given in this request.
        auto output = run(ProcessRequest {
            .argv = {"fake-tool", "arg"},
            .working_dir = temp / "work",
            .environment = {{"PATH", (temp / "bin").string() + ":/usr/bin:/bin"}},
        });
        // The folder is compared in canonical form, as the temporary folder may lie behind a link.
        EXPECT_EQ(output.out, "fake arg\n" + std::filesystem::canonical(temp / "work").string() + "\n");

        // A variable without a value is removed, not set to empty: the shell's "-" form prints
        // "unset" only when the variable does not exist.
        auto unset = run(ProcessRequest {
            .argv = {"/bin/sh", "-c", "echo \"${KESTROW_PROBE-unset}\""},
            .environment = {{"KESTROW_PROBE", std::nullopt}},
        });
        EXPECT_EQ(unset.out, "unset\n");
    }

} // namespace
} // namespace kestrow
