/*
 * Drives real shells through the terminal commands (create, write, read, resize, close and the
 * running-program query) and compares the effects with what the operating system reports under
 * /proc. Most tests type a line, wait with read_until for a result that shows the line has run,
 * then act or measure, so that order matters. Typed lines carry sums such as $((40+2)), because
 * the terminal may echo the input and only the output then holds the result, 42. The flood tests
 * compare size and hash with a locally computed sequence, so a lost, doubled or reordered byte
 * shows. Other tests check that closing leaves no process, thread, descriptor or zombie behind.
 */
#include "terminal/pty_commands.h"

#include "platform/session_processes.h"
#include "terminal_fixture.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <set>
#include <sstream>
#include <csignal>
#include <sys/wait.h>

namespace kestrow::terminal {
namespace {

    using namespace std::chrono_literals;

    // Flattens a result into one string so that success and failure can be compared alike. Text is
    // kept after "ok: ", while any other value is dropped: a bool result gives "ok" for true and
    // false alike, so its value needs a check of its own.
    template<class T>
    std::string outcome(std::expected<T, std::string> const& result)
    {
        if (!result)
            return "error: " + result.error();
        if constexpr (std::is_same_v<T, std::string>)
            return "ok: " + *result;
        else
            return "ok";
    }

    std::set<std::string> open_descriptors()
    {
        // Listing the folder opens a descriptor that appears in the list too. That cancels out
        // when two snapshots are compared, since Linux hands out the lowest free number each time.
        std::set<std::string> names;
        for (auto const& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            names.insert(entry.path().filename().string());
        return names;
    }

    std::size_t thread_count()
    {
        auto tasks = std::filesystem::directory_iterator("/proc/self/task");
        return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
    }

    std::size_t resident_kib()
    {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            // stoul skips the blanks after the label and stops before the unit, so "VmRSS:   5120
            // kB" gives 5120.
            if (line.starts_with("VmRSS:"))
                return std::stoul(line.substr(6));
        }
        return 0;
    }

    // The first child of `parent` found in /proc, or 0.
    pid_t child_of(pid_t parent)
    {
        for (auto const& entry : std::filesystem::directory_iterator("/proc")) {
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            // A process can end between the listing and the open, and many /proc entries are not
            // processes, so an unreadable stat is passed over. The search is for the last ')'
            // because a program's name may itself hold spaces and parentheses.
            if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
                continue;
            // After the name come the state letter and the parent's id: "12 (a) b) S 7" leaves " S
            // 7", which reads as state S and parent 7.
            std::istringstream fields(line.substr(line.rfind(')') + 1));
            char state = 0;
            pid_t parent_of_entry = 0;
            if (fields >> state >> parent_of_entry && parent_of_entry == parent)
                return std::stoi(entry.path().filename().string());
        }
        return 0;
    }

    // How many bytes process `pid` has written so far.
    std::uint64_t bytes_written(pid_t pid)
    {
        std::ifstream io("/proc/" + std::to_string(pid) + "/io");
        for (std::string line; std::getline(io, line);) {
            // The wchar count covers bytes handed to write calls, so it stands still while the
            // program is blocked on a full terminal.
            if (line.starts_with("wchar:"))
                return std::stoull(line.substr(6));
        }
        return 0;
    }

    // The first number printed right after `tag` (the command line typed, which holds "$$" or "$!" there, is
    // passed over).
    pid_t number_after(std::string const& seen, std::string_view tag)
    {
        pid_t number = 0;
        for (auto at = seen.find(tag); at != std::string::npos; at = seen.find(tag, at + 1)) {
            auto digits = seen.data() + at + tag.size();
            // In an echoed "pid-$$" the character after the tag is no digit, so from_chars reports
            // an error, leaves the number alone and the search goes on to "pid-4711". Callers must
            // first wait for text printed after the number, or it could be read half arrived.
            if (std::from_chars(digits, seen.data() + seen.size(), number).ec == std::errc())
                return number;
        }
        ADD_FAILURE() << "no " << tag << " in: " << seen;
        return number;
    }

    // The shell's process id (which is also its session's id) in what `echo pid-$$` printed.
    pid_t pid_in(std::string const& seen) { return number_after(seen, "pid-"); }

    TEST_F(TerminalTest, IdsAreNeverReusedAndClosedOrUnknownIdsAnswerTheirTexts)
    {
        EXPECT_EQ(create(), 0u);
        EXPECT_EQ(create(), 1u);
        EXPECT_EQ(create(), 2u);
        EXPECT_EQ(outcome(pty_close(state(), 1)), "ok");
        EXPECT_EQ(create(), 3u);

        // The failed start comes between ids 3 and 4, so an id spent on it would make the next
        // terminal 5.
        use_shell("/no/such/shell");
        EXPECT_EQ(
            outcome(pty_create(state(), std::nullopt)), "error: No such file or directory (os error 2)");
        use_shell("/bin/sh");
        EXPECT_EQ(create(), 4u) << "a terminal that failed to start uses no id";

        struct Case {
            char const* what;
            std::string answer;
            char const* expected;
        };
        // The calls run here, in list order, before the loop compares anything. Ids 0 to 4 have
        // been given out by now, so 5 is the first unknown one; closing it twice must not keep the
        // next create from getting it.
        Case const cases[] = {
            {"write closed", outcome(pty_write(state(), 1, "x")), "error: PTY instance is closed"},
            {"resize closed", outcome(pty_resize(state(), 1, 30, 100)), "error: PTY instance is closed"},
            {"read closed", outcome(pty_read(state(), 1)), "ok: "},
            {"close closed", outcome(pty_close(state(), 1)), "ok"},
            {"write unknown", outcome(pty_write(state(), 5, "x")), "error: PTY instance not found"},
            {"resize unknown", outcome(pty_resize(state(), 5, 30, 100)), "error: PTY instance not found"},
            {"read unknown", outcome(pty_read(state(), 5)), "error: PTY instance not found"},
            {"close unknown", outcome(pty_close(state(), 5)), "ok"},
            {"close unknown again", outcome(pty_close(state(), 5)), "ok"},
            {"empty write", outcome(pty_write(state(), 0, "")), "ok"},
        };
        for (auto const& c : cases)
            EXPECT_EQ(c.answer, c.expected) << c.what;
        EXPECT_EQ(create(), 5u) << "closing an id beyond the list adds no slot";
    }

    TEST_F(TerminalTest, BashAndShRunCommandsWithTheTerminalsEnvironmentAndSize)
    {
        // These values differ from the expected ones on purpose: the shell must see the terminal's
        // own settings, not those inherited from the test process.
        set_env("TERM", "dumb");
        set_env("COLORTERM", std::nullopt);
        set_env("FORCE_COLOR", "0");
        for (auto shell : {"/bin/bash", "/bin/sh"}) {
            SCOPED_TRACE(shell);
            use_shell(shell);
            auto id = create();
            write(id, "echo hi-$((40+2))\n");
            read_until(id, "hi-42");
            // stty prints rows before columns, so "24 80" is the size a terminal starts with. It
            // is printed after the bracketed values, so once it has arrived they are in the text
            // as well.
            write(id, "echo \"[$TERM $COLORTERM $FORCE_COLOR]\"; stty size\n");
            auto seen = read_until(id, "24 80");
            EXPECT_NE(seen.find("[xterm-256color truecolor 1]"), std::string::npos) << seen;
            ASSERT_EQ(outcome(pty_resize(state(), id, 30, 100)), "ok");
            write(id, "stty size\n");
            read_until(id, "30 100");
            EXPECT_EQ(outcome(pty_close(state(), id)), "ok");
        }
    }

    TEST_F(TerminalTest, TheShellStartsInTheGivenFolderElseHomeElseTheAppsFolder)
    {
        std::filesystem::create_directories(temp() / "work");
        testing::write_file(temp() / "file", "x");
        // The shell reports its folder with pwd -P, which resolves symbolic links, so the expected
        // path has to be resolved too.
        auto work = std::filesystem::canonical(temp() / "work").string();
        auto app_folder = std::filesystem::current_path().string();
        struct Case {
            std::optional<std::string> cwd;
            std::optional<std::string> home;
            std::string folder;
        };
        // A missing folder, a plain file and no folder at all each fall back to HOME. In the last
        // two rows HOME is missing or unset as well, which leaves the folder the test process runs
        // in.
        Case const cases[] = {
            {work, home().string(), work},
            {(temp() / "missing").string(), home().string(), home().string()},
            {(temp() / "file").string(), home().string(), home().string()},
            {std::nullopt, home().string(), home().string()},
            {(temp() / "missing").string(), (temp() / "no-home").string(), app_folder},
            {std::nullopt, std::nullopt, app_folder},
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.cwd.value_or("(none)") + " with HOME " + c.home.value_or("(unset)"));
            set_env("HOME", c.home);
            auto id = create(c.cwd);
            write(id, "printf '[%s]\\n' \"$(pwd -P)\"\n");
            read_until(id, "[" + c.folder + "]");
            EXPECT_EQ(outcome(pty_close(state(), id)), "ok");
        }
    }

    TEST_F(TerminalTest, KestrowShellIsTrimmedAndABlankOneFallsBackToTheLoginShell)
    {
        struct Case {
            std::string kestrow_shell;
            std::string program;
        };
        set_env("SHELL", "/bin/bash");
        for (auto const& c : {Case {" /bin/sh ", "/bin/sh"}, Case {"   ", "/bin/bash"}}) {
            use_shell(c.kestrow_shell);
            auto id = create();
            // $0 holds the name the shell was started under, so it tells which program was chosen
            // and that the blanks around it are gone.
            write(id, "echo \"[$0]\"\n");
            read_until(id, "[" + c.program + "]");
            EXPECT_EQ(outcome(pty_close(state(), id)), "ok");
        }
    }

    TEST_F(TerminalTest, CharactersCutByTheReadSizeArriveWhole)
    {
        // 3000 three-byte characters in one burst: 512-byte reads cut many of them.
        auto id = create();
        // The format takes each number from seq as an argument but prints none of it, so the
        // character appears once per number. A full read starting on a character holds 170 whole
        // ones (510 bytes) and two bytes of the next. The typed line spells the character in
        // octal, so an echo of it adds nothing to the count.
        write(id, "printf '\\342\\224\\200%.0s' $(seq 3000); echo end-$((1+1))\n");
        auto seen = read_until(id, "end-2");
        std::size_t characters = 0;
        for (auto at = seen.find("\xE2\x94\x80"); at != std::string::npos;
             at = seen.find("\xE2\x94\x80", at + 3))
            ++characters;
        EXPECT_EQ(characters, 3000u);
        EXPECT_EQ(seen.find("\xEF\xBF\xBD"), std::string::npos) << "a replacement character";
    }

    // What `seq 1 LAST` prints, one number a line, as its size and hash.
    struct Numbers {
        std::size_t size = 0;
        std::uint64_t hash = 0xcbf29ce484222325ull;
        bool ended = false;

        // Folds bytes in one at a time, so the result depends on their order but not on how reads
        // split them: adding "12" and then "3" equals adding "123".
        void add(std::string_view bytes)
        {
            for (unsigned char byte : bytes)
                hash = (hash ^ byte) * 0x100000001b3ull;
            size += bytes.size();
        }
    };

    Numbers numbers_up_to(int last)
    {
        Numbers numbers;
        // An int has at most ten digits here, so the number and its newline fit and to_chars
        // cannot run out of room.
        std::array<char, 16> number;
        for (int i = 1; i <= last; ++i) {
            auto end = std::to_chars(number.data(), number.data() + number.size(), i).ptr;
            *end++ = '\n';
            numbers.add(std::string_view(number.data(), static_cast<std::size_t>(end - number.data())));
        }
        return numbers;
    }

    // The command that prints the numbers up to `last` between the marks BEGIN and END, as they are; seq is
    // the shell's only child.
    std::string print_numbers(int last)
    {
        // The split quotes keep the whole marks out of the typed line, while the shell joins the
        // pieces when it prints them. Both marks need their exact spelling, since read_numbers
        // looks for "BEGIN\n" and for the first 'E' after it.
        return "printf 'BEG''IN\\n'; seq 1 " + std::to_string(last) + "; printf 'E''ND\\n'\n";
    }

    // Reads the terminal, each read at most `limit` bytes, until the numbers have ended.
    Numbers read_numbers(PtyState& state, TerminalId id, std::optional<std::uint32_t> limit = std::nullopt)
    {
        Numbers numbers;
        std::string head;
        bool in_body = false;
        // The limit keeps a stalled terminal from hanging the test. On a timeout or a read error
        // `ended` stays false, which callers check.
        auto deadline = std::chrono::steady_clock::now() + 5min;
        while (!numbers.ended && std::chrono::steady_clock::now() < deadline) {
            auto text = pty_read(state, id, limit);
            if (!text) {
                ADD_FAILURE() << text.error();
                break;
            }
            // An empty read is not the end of the output, just nothing to take yet, so the loop
            // pauses and asks again.
            if (text->empty()) {
                std::this_thread::sleep_for(1ms);
                continue;
            }
            std::string_view body = *text;
            if (!in_body) {
                // The mark may be split over two reads, such as "BEG" and "IN\n1\n", so text is
                // gathered until it is whole. Whatever follows it in the same read already belongs
                // to the numbers. `body` then points into `head`, which must stay unchanged while
                // it is in use.
                head += *text;
                auto begin = head.find("BEGIN\n");
                if (begin == std::string::npos)
                    continue;
                in_body = true;
                body = std::string_view(head).substr(begin + 6);
            }
            // The numbers hold no letter: the first 'E' starts the end mark.
            auto end = body.find('E');
            numbers.ended = end != std::string_view::npos;
            // Without an end mark `end` is npos and the whole piece is added; with one, the piece
            // stops just before the 'E'.
            numbers.add(body.substr(0, end));
        }
        return numbers;
    }

    // How much the shell's child (started by a command just typed) has written once it has come to a stop.
    std::uint64_t written_once_stopped(pid_t shell)
    {
        pid_t child = 0;
        // The shell needs a moment to start the program, so it is looked for up to 500 times, 10
        // ms apart, or about five seconds.
        for (int i = 0; i < 500 && child == 0; ++i, std::this_thread::sleep_for(10ms))
            child = child_of(shell);
        EXPECT_NE(child, 0) << "the program did not start";
        std::uint64_t written = 0;
        // Stopped means five samples in a row, 200 ms apart, without a change, so about a second
        // of standstill. One change sets the count back to zero, which keeps a brief pause from
        // passing as the end.
        for (int unchanged = 0; unchanged < 5;) {
            std::this_thread::sleep_for(200ms);
            auto now = bytes_written(child);
            unchanged = now == written ? unchanged + 1 : 0;
            written = now;
        }
        return written;
    }

    // First leaves the output unread and checks that the program stalls and memory stays level,
    // then reads everything and checks that the stall cost no byte.
    TEST_F(TerminalTest, AFloodNobodyReadsKeepsMemoryFlatAndLosesNothing)
    {
        constexpr int last_number = 25'000'000; // about 214 MB of output
        auto id = create();
        // Without -onlcr the terminal would turn each newline into two bytes and both size and
        // hash would differ; -echo keeps typed lines out of the output. Waiting for 42 makes sure
        // both settings hold before the flood is typed.
        write(id, "stty -echo -onlcr; echo pid-$$ $((6*7))\n");
        auto shell = pid_in(read_until(id, " 42"));
        auto resident_before = resident_kib();
        write(id, print_numbers(last_number));

        // Nobody reads, so seq must come to a stop once the queue is full, long before it is done.
        EXPECT_LT(written_once_stopped(shell), 16u * 1024 * 1024)
            << "the unread output was taken in without bound";
        // Both figures are in KiB, so the growth allowed is 48 MiB, far below the full output.
        EXPECT_LT(resident_kib(), resident_before + 48 * 1024) << "the unread output was queued in memory";

        auto expected = numbers_up_to(last_number);
        auto received = read_numbers(state(), id);
        EXPECT_TRUE(received.ended);
        EXPECT_EQ(received.size, expected.size);
        EXPECT_EQ(received.hash, expected.hash);
    }

    // What waits between a program and the page beyond the page's next read only comes later to the screen:
    // the prompt after Ctrl+C on a flood would come after all of it.
    TEST_F(TerminalTest, AProgramGetsAheadOfBoundedReadsByAboutTwoReadsAndLosesNothing)
    {
        constexpr int last_number = 2'000'000; // about 15 MB of output
        constexpr std::uint32_t bound = 16 * 1024;
        auto id = create();
        write(id, "stty -echo -onlcr; echo pid-$$ $((6*7))\n");
        auto shell = pid_in(read_until(id, " 42"));
        // From here until the program has stalled nothing is read, so a read with the bound has to
        // come before the flood for the measurement to be about bounded reads.
        ASSERT_TRUE(pty_read(state(), id, bound));
        write(id, print_numbers(last_number));

        // Two reads' worth, one batch of the reader's and what the terminal itself buffers.
        EXPECT_LT(written_once_stopped(shell), 512u * 1024) << "the program got far ahead of the reads";

        auto expected = numbers_up_to(last_number);
        auto received = read_numbers(state(), id, bound);
        EXPECT_TRUE(received.ended);
        EXPECT_EQ(received.size, expected.size);
        EXPECT_EQ(received.hash, expected.hash);
    }

    TEST_F(TerminalTest, ClosingLeavesNoProcessThreadDescriptorOrZombie)
    {
        // Both baselines are taken before the first terminal exists, so whatever a terminal leaves
        // behind counts as a difference. Over 200 cycles even a rare leak has many chances to
        // show.
        auto descriptors_before = open_descriptors();
        auto threads_before = thread_count();
        for (int cycle = 0; cycle < 200; ++cycle) {
            auto id = create();
            // "exit" reaches sleep, which does not read it.
            write(id, "echo go-$((1+1)); sleep 30\n");
            read_until(id, "go-2");
            ASSERT_EQ(outcome(pty_close(state(), id)), "ok");
        }
        // A shell that ended by itself before its terminal was closed.
        auto ended = create();
        write(ended, "echo bye-$((1+1)); exit\n");
        read_until(ended, "[Process ended with exit status 0]");
        EXPECT_EQ(outcome(pty_read(state(), ended)), "ok: ");
        ASSERT_EQ(outcome(pty_close(state(), ended)), "ok");

        EXPECT_EQ(open_descriptors(), descriptors_before);
        EXPECT_EQ(thread_count(), threads_before);
        int status = 0;
        // With WNOHANG, -1 and ECHILD mean there is no child at all. A child still running would
        // give 0, and a zombie its process id.
        EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1) << "a child was left unreaped";
        EXPECT_EQ(errno, ECHILD);
    }

    TEST_F(TerminalTest, ClosingEndsProgramsThatIgnoreTheHangUp)
    {
        struct Case {
            char const* shell;
            char const* line;
        };
        // The program says "go" itself, so it runs in the foreground before the close: a line from the shell
        // could come while it is still starting the program, whose group the close then would not know.
        Case const cases[] = {
            {"/bin/sh", "trap '' HUP; sh -c 'echo go-$((1+1)); exec sleep 30'"},
            {"/bin/bash", "trap '' HUP; sh -c 'echo go-$((1+1)); exec sleep 30'"},
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(std::string(c.shell) + ": " + c.line);
            use_shell(c.shell);
            auto id = create();
            write(id, "echo pid-$$ $((6*7))\n");
            auto pid = pid_in(read_until(id, " 42"));
            write(id, std::string(c.line) + "\n");
            read_until(id, "go-2");
            // Shows that the session is alive before the close, without which the check for no
            // live process would prove nothing.
            ASSERT_TRUE(session_has_live_process(pid));
            auto started = std::chrono::steady_clock::now();
            ASSERT_EQ(outcome(pty_close(state(), id)), "ok");
            // Sleep would last 30 seconds, so ending within 10 means that the close ended it
            // rather than its own timer.
            EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
            EXPECT_FALSE(session_has_live_process(pid));
        }
    }

    // The state letter sits two places after the name's closing parenthesis: in "12 (sleep) S 7"
    // that is S. A zombie counts as ended, because its new parent may not have reaped it yet, and
    // so does a process without a stat file.
    bool is_running(pid_t pid)
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        auto name_end = std::getline(stat, line) ? line.rfind(')') : std::string::npos;
        return name_end != std::string::npos && line.substr(name_end + 2, 1) != "Z";
    }

    TEST_F(TerminalTest, ClosingHangsUpLikeATerminalWindow)
    {
        use_shell("/bin/bash");
        auto id = create();
        // Jobs the user detached, one that ignores the hang-up, a plain background job, and in the foreground
        // a program that ignores the hang-up.
        write(id,
            "nohup sleep 3002 >/dev/null 2>&1 & echo nohup-$!; (trap '' HUP; exec sleep 3003) & echo trap-$!; "
            "sleep 3004 & disown; echo disown-$!; sleep 3005 & echo plain-$!; "
            "sh -c 'trap \"\" HUP; echo fore-$$ $((6*7)); exec sleep 3006'\n");
        auto text = read_until(id, " 42");
        std::array detached {number_after(text, "nohup-"), number_after(text, "trap-"), number_after(text, "disown-")};
        auto plain = number_after(text, "plain-");
        auto foreground = number_after(text, "fore-");
        // Each runs sleep once nohup or the subshell has set it to ignore the hang-up.
        auto runs_sleep = [](pid_t pid) {
            std::ifstream name("/proc/" + std::to_string(pid) + "/comm");
            std::string comm;
            return std::getline(name, comm) && comm == "sleep";
        };
        auto deadline = std::chrono::steady_clock::now() + 10s;
        // Closing before nohup or the trap has taken effect could end a job that is meant to
        // survive.
        while (!std::ranges::all_of(detached, runs_sleep) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        ASSERT_EQ(outcome(pty_close(state(), id)), "ok");
        // The foreground program must be gone as soon as the close returns, whereas the plain job
        // is given up to ten seconds, because its end comes through the shell's own hang-up.
        EXPECT_FALSE(is_running(foreground)) << "the foreground program outlived its terminal";
        deadline = std::chrono::steady_clock::now() + 10s;
        while (is_running(plain) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        EXPECT_FALSE(is_running(plain)) << "the shell did not hang up its job";
        // The detached jobs are meant to outlive the terminal, so the test has to kill them itself
        // or they would sleep on for most of an hour.
        for (auto pid : detached) {
            EXPECT_TRUE(is_running(pid)) << pid << " was detached, and ended";
            ::kill(pid, SIGKILL);
        }
    }

    TEST_F(TerminalTest, AProgramThatEndsSaysHowOnItsLastLineAndIsReapedAtOnce)
    {
        struct Case {
            char const* shell;
            char const* line;
            char const* last_line;
        };
        // The byte \x04 is Ctrl+D, which ends the input at an empty prompt; the shell then leaves
        // with the status of its last command, here 0.
        Case const cases[] = {
            {"/bin/bash", "exit 3\n", "[Process ended with exit status 3]"},
            {"/bin/bash", "\x04", "[Process ended with exit status 0]"},
            {"/bin/sh", "kill -9 $$\n", "[Process ended by signal 9 (Killed)]"},
            // A job still holds the terminal: only the program's end tells.
            {"/bin/bash", "sleep 3008 & disown; echo job-$!; exit 4\n", "[Process ended with exit status 4]"},
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.line);
            use_shell(c.shell);
            auto id = create();
            write(id, "echo pid-$$ $((6*7))\n");
            auto shell = pid_in(read_until(id, " 42"));
            write(id, c.line);
            auto text = read_until(id, c.last_line);
            // Nothing may follow the message but two escape sequences, which reset the text style
            // and hide the cursor.
            EXPECT_TRUE(text.ends_with(std::string(c.last_line) + "\x1b[0m\x1b[?25l")) << text;
            // A zombie keeps its /proc entry, so a missing entry proves the shell was reaped, and
            // this is checked before the terminal is closed.
            EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(shell))) << "not reaped";
            if (text.find("job-") != std::string::npos)
                ::kill(number_after(text, "job-"), SIGKILL);
            ASSERT_EQ(outcome(pty_close(state(), id)), "ok");
        }
    }

    // Whether something besides the shell runs: a program in the foreground, a job in the background, and
    // neither once each has ended.
    TEST_F(TerminalTest, TellsWhenAProgramOtherThanTheShellRuns)
    {
        use_shell("/bin/bash");
        auto id = create();
        // An error counts as not running here, which is why the unknown id is checked through
        // outcome at the end.
        auto running = [&] { return pty_is_running_program(state(), id).value_or(false); };
        // Polls because the shell takes a moment to start or collect a program. The query is made
        // once more after the loop, so a change right at the deadline still counts.
        auto wait_until_running = [&](bool wanted) {
            auto deadline = std::chrono::steady_clock::now() + 20s;
            while (running() != wanted && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(5ms);
            return running() == wanted;
        };
        write(id, "echo ready-$((6*7))\n");
        read_until(id, "ready-42");
        EXPECT_TRUE(wait_until_running(false)) << "the idle shell counts as running a program";

        write(id, "sleep 30\n");
        EXPECT_TRUE(wait_until_running(true)) << "a program in the foreground";
        write(id, "\x03");
        EXPECT_TRUE(wait_until_running(false)) << "the program ended by Ctrl+C";

        write(id, "sleep 30 & echo started-$((6*7))\n");
        read_until(id, "started-42");
        // No polling is needed: the shell starts the job before it runs the echo, so the job
        // exists once the text has arrived.
        EXPECT_TRUE(running()) << "a job in the background";
        write(id, "kill %1\n");
        EXPECT_TRUE(wait_until_running(false)) << "the job killed";

        write(id, "sleep 30\n");
        ASSERT_TRUE(wait_until_running(true));
        ASSERT_EQ(outcome(pty_close(state(), id)), "ok");
        EXPECT_EQ(outcome(pty_is_running_program(state(), id)), "ok") << "a closed terminal runs nothing";
        EXPECT_FALSE(running());
        EXPECT_EQ(outcome(pty_is_running_program(state(), id + 1)), "error: PTY instance not found");
    }

    TEST_F(TerminalTest, TerminalsStillOpenEndWithTheState)
    {
        std::vector<pid_t> sessions;
        {
            // A state of its own rather than the fixture's, so that its destructor runs at the end
            // of this block with both terminals open. The second shell ignores the hang-up, so a
            // hang-up alone would not end it.
            PtyState app_state;
            for (auto line : {"sleep 30", "trap '' HUP; sleep 30"}) {
                auto id = pty_create(app_state, std::nullopt);
                ASSERT_TRUE(id) << id.error();
                ASSERT_TRUE(pty_write(app_state, *id, "echo pid-$$ $((6*7)); " + std::string(line) + "\n"));
                sessions.push_back(pid_in(read_until(app_state, *id, " 42")));
            }
        }
        for (auto pid : sessions)
            EXPECT_FALSE(session_has_live_process(pid));
        int status = 0;
        EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1) << "a child was left unreaped";
    }

} // namespace
} // namespace kestrow::terminal
