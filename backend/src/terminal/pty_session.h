#pragma once

#include "platform/pty.h"
#include "platform/wakeup.h"
#include "terminal/guarded.h"
#include "terminal/output_queue.h"

#include <cstddef>
#include <expected>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace kestrow::terminal {

// The answer of a command for a terminal that was closed.
inline constexpr char const* closed_error = "PTY instance is closed";

// One terminal: a program in a pseudo terminal and the thread that reads its output into a bounded queue
// for the page to poll. A session only moves forward: running, then closed.
//
// Its locks are never held together: `m_io` for the terminal's input, size and closing, the output queue's
// own lock for the text. A write waits while the program does not take its input, but never longer than
// the program stays stuck, and never past close(); reads never wait.
class PtySession {
    struct Token {
        explicit Token() = default;
    };

public:
    [[nodiscard]] static std::expected<std::shared_ptr<PtySession>, std::string> start(
        PtyLaunch const& launch);

    PtySession(Token, PtyProcess process, Wakeup stop, Wakeup drained);
    PtySession(PtySession const&) = delete;
    PtySession& operator=(PtySession const&) = delete;
    ~PtySession();

    // Writes all of `data`. Fails with the OS error text when the terminal refuses it, or when the program
    // has taken none of it for several seconds.
    [[nodiscard]] std::expected<void, std::string> write(std::string_view data);
    // The output queued so far, in order, up to `limit` bytes ended at a character's end; the rest waits for
    // the next read. An empty string when there is none. From now on the program is held back once about
    // twice `limit` bytes wait (4 MiB at most).
    [[nodiscard]] std::expected<std::string, std::string> read(std::size_t limit);
    // The read() that finds no output, done without copying anything: true when there was none. False when
    // output waits, or when the queue is poisoned, for read() to report.
    [[nodiscard]] bool read_if_empty();
    [[nodiscard]] std::expected<void, std::string> resize(TerminalSize size);
    // True while a program other than the shell runs in the terminal, in the foreground or in the
    // background: closing the terminal, or starting its shell again elsewhere, would end it. Takes no lock,
    // so a write stuck on a program that does not read cannot hold the answer up.
    [[nodiscard]] bool runs_program() const;
    // Types "exit\n", stops the reader, hangs the terminal up and ends its programs. Later calls do nothing.
    void close();

private:
    void read_loop() noexcept;
    void pump();

    std::mutex m_io;
    PtyProcess m_process;
    // The shell's process id, which its session bears; kept apart from m_process, whose id close() clears.
    pid_t const m_shell;
    bool m_closed = false;
    // Signalled once, by close(): the reader and a waiting write stop.
    Wakeup m_stop;
    // Signalled by read() when it emptied a full queue: the reader goes on.
    Wakeup m_drained;
    Guarded<OutputQueue> m_output;
    std::thread m_reader;
};

} // namespace kestrow::terminal
