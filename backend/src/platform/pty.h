#pragma once

#include "platform/process_runner.h"
#include "platform/unique_fd.h"

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kestrow {

struct TerminalSize {
    std::uint16_t rows = 24;
    std::uint16_t cols = 80;
};

struct PtyLaunch {
    // Looked up on the app's PATH unless it contains a '/'.
    std::string program;
    std::vector<std::string> args;
    std::vector<EnvironmentChange> environment;
    // Empty: the app's current folder.
    std::filesystem::path working_dir;
    TerminalSize size;
};

// A program running in a pseudo terminal of its own: it leads a new session whose controlling terminal is
// the terminal's child side, and this object holds the controlling side. Both descriptors of the terminal
// are close-on-exec, so no other child inherits them. Going away hangs the terminal up and ends the session
// (see hang_up).
class PtyProcess {
public:
    // The error is the display text of the step that failed, for example "No such file or directory (os
    // error 2)" for a program that does not exist.
    [[nodiscard]] static std::expected<PtyProcess, std::string> start(PtyLaunch const& launch);

    PtyProcess(PtyProcess&& other) noexcept;
    PtyProcess& operator=(PtyProcess&&) = delete;
    PtyProcess(PtyProcess const&) = delete;
    PtyProcess& operator=(PtyProcess const&) = delete;
    ~PtyProcess();

    // The controlling side, non-blocking: reading gives the program's output, writing is its input.
    [[nodiscard]] int master() const { return m_master.get(); }
    [[nodiscard]] pid_t pid() const { return m_pid; }
    // Readable once the program has ended; -1 where the system cannot tell (Linux before 5.3).
    [[nodiscard]] int exit_watch() const { return m_exit_watch.get(); }

    [[nodiscard]] std::expected<void, std::string> resize(TerminalSize size) const;

    // The program's wait status once it has ended, when it is reaped by this call; nothing while it runs, or
    // once it was reaped before. Not to be called at the same time as hang_up.
    [[nodiscard]] std::optional<int> reap_if_ended();

    // Hangs the terminal up as closing a terminal window does: closing the controlling side has the kernel
    // send SIGHUP to the program (a shell passes it on to its jobs), then end_session ends the program and
    // the foreground job, which a program that ignores the hang-up cannot outlive, and reaps the program.
    // A background job that was detached (nohup, disown) or ignores the hang-up keeps running.
    void hang_up(std::chrono::milliseconds grace);

private:
    PtyProcess(UniqueFd master, pid_t pid, UniqueFd exit_watch)
        : m_master(std::move(master))
        , m_pid(pid)
        , m_exit_watch(std::move(exit_watch))
    {
    }

    UniqueFd m_master;
    // -1 once reaped.
    pid_t m_pid = -1;
    UniqueFd m_exit_watch;
};

} // namespace kestrow
