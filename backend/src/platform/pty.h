#pragma once

#include "platform/process_runner.h"
#include "platform/unique_fd.h"

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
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

    [[nodiscard]] std::expected<void, std::string> resize(TerminalSize size) const;

    // Closes the controlling side, which hangs the terminal up (the kernel sends SIGHUP to the session's
    // leader), then ends what is left of the session (end_session) and reaps the program.
    void hang_up(std::chrono::milliseconds grace);

private:
    PtyProcess(UniqueFd master, pid_t pid) : m_master(std::move(master)), m_pid(pid) { }

    UniqueFd m_master;
    pid_t m_pid = -1;
};

} // namespace kestrow
