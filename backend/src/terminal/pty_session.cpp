#include "terminal/pty_session.h"

#include "base/error_text.h"
#include "platform/session_processes.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fmt/format.h>
#include <optional>
#include <poll.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace kestrow::terminal {

namespace {

    using Clock = std::chrono::steady_clock;

    // Small reads hand output to the page in small slices.
    constexpr std::size_t read_size = 512;
    // While the terminal has more, reads follow each other without a poll between them, and their bytes go to
    // the queue together, under one lock, once this much has come or the terminal has no more for now.
    constexpr std::size_t batch_size = 64 * 1024;
    // Past this much unread text the reader stops reading, and the program waits on its terminal until the
    // page takes the text: memory stays flat however long a hidden terminal goes unread, and nothing is lost.
    // A bounded read lowers it to its bound (see read()).
    constexpr std::size_t output_capacity = 4 * 1024 * 1024;
    // A write gives up when the program has taken none of its input for this long, so a program that never
    // reads cannot hold up the terminal's later commands (its close among them) forever.
    constexpr auto input_stall_limit = std::chrono::seconds(5);
    // How long the programs of a closed terminal get to end after the hang-up before they are signalled.
    constexpr auto close_grace = std::chrono::milliseconds(500);
    constexpr std::string_view close_text = "exit\n";

    enum class ReadOutcome : std::uint8_t {
        // The terminal has nothing more for now, or the batch is full.
        Waiting,
        // EIO (or an end of file) once no program holds the terminal's child side any more.
        Ended,
    };

    // Appends 512-byte reads of `terminal` to `batch` while the terminal has more, up to batch_size.
    ReadOutcome read_batch(int terminal, std::string& batch)
    {
        while (batch.size() < batch_size) {
            auto start = batch.size();
            batch.resize(start + read_size);
            auto count = ::read(terminal, batch.data() + start, read_size);
            batch.resize(start + static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
            if (count < 0 && (errno == EAGAIN || errno == EINTR))
                return ReadOutcome::Waiting;
            if (count <= 0)
                return ReadOutcome::Ended;
            // A short read emptied the terminal.
            if (static_cast<std::size_t>(count) < read_size)
                return ReadOutcome::Waiting;
        }
        return ReadOutcome::Waiting;
    }

    // The terminal's last line once its program has ended: how it ended, dimmed, on a line of its own. The
    // cursor goes, as nothing typed reaches a program any more.
    std::string end_line(int status, bool at_line_start)
    {
        auto how = WIFSIGNALED(status)
            ? fmt::format("by signal {} ({})", WTERMSIG(status), ::sigdescr_np(WTERMSIG(status)))
            : fmt::format("with exit status {}", WEXITSTATUS(status));
        return fmt::format("{}\x1b[0;2m[Process ended {}]\x1b[0m\x1b[?25l", at_line_start ? "" : "\r\n", how);
    }

} // namespace

std::expected<std::shared_ptr<PtySession>, std::string> PtySession::start(PtyLaunch const& launch)
{
    auto stop = Wakeup::create();
    if (!stop)
        return std::unexpected(stop.error());
    auto drained = Wakeup::create();
    if (!drained)
        return std::unexpected(drained.error());
    auto process = PtyProcess::start(launch);
    if (!process)
        return std::unexpected(process.error());
    auto session
        = std::make_shared<PtySession>(Token {}, std::move(*process), std::move(*stop), std::move(*drained));
    try {
        session->m_reader = std::thread([reader = session.get()] { reader->read_loop(); });
    } catch (std::system_error const& error) {
        // The session goes away with this return, and ends its program with it.
        return std::unexpected(os_error_text(error.code().value()));
    }
    return session;
}

PtySession::PtySession(Token, PtyProcess process, Wakeup stop, Wakeup drained)
    : m_process(std::move(process))
    , m_shell(m_process.pid())
    , m_stop(std::move(stop))
    , m_drained(std::move(drained))
    , m_output(output_capacity)
{
}

PtySession::~PtySession()
{
    close();
}

std::expected<void, std::string> PtySession::write(std::string_view data)
{
    std::lock_guard lock(m_io);
    if (m_closed)
        return std::unexpected(closed_error);
    auto last_progress = Clock::now();
    while (!data.empty()) {
        auto count = ::write(m_process.master(), data.data(), data.size());
        if (count > 0) {
            data.remove_prefix(static_cast<std::size_t>(count));
            last_progress = Clock::now();
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno != EAGAIN)
            return std::unexpected(os_error_text(errno));
        auto left = std::chrono::ceil<std::chrono::milliseconds>(
            input_stall_limit - (Clock::now() - last_progress));
        if (left.count() <= 0)
            return std::unexpected(os_error_text(EAGAIN));
        std::array<pollfd, 2> waiting {{{m_process.master(), POLLOUT, 0}, {m_stop.fd(), POLLIN, 0}}};
        if (::poll(waiting.data(), waiting.size(), static_cast<int>(left.count())) < 0 && errno != EINTR)
            return std::unexpected(os_error_text(errno));
        if (waiting[1].revents != 0)
            return std::unexpected(closed_error);
    }
    return {};
}

std::expected<std::string, std::string> PtySession::read(std::size_t limit)
{
    auto taken = m_output.with([limit](OutputQueue& queue) {
        bool was_full = queue.full();
        auto text = queue.take(limit);
        // The program gets ahead of the page by about two of its reads at most: the next one, and one that
        // fills meanwhile so that it never finds the queue empty while a flood lasts. More text waiting here
        // would only come later to the screen, as would the prompt after the user stopped a flood.
        queue.set_capacity(std::min(limit, output_capacity / 2) * 2);
        return std::pair(std::move(text), was_full && !queue.full());
    });
    if (!taken)
        return std::unexpected(taken.error());
    if (taken->second)
        m_drained.signal();
    return std::move(taken->first);
}

bool PtySession::read_if_empty()
{
    // An empty queue is never full, so the reader needs no signal.
    auto empty = m_output.with([](OutputQueue& queue) { return queue.take_if_empty(); });
    return empty && *empty;
}

std::expected<void, std::string> PtySession::resize(TerminalSize size)
{
    std::lock_guard lock(m_io);
    if (m_closed)
        return std::unexpected(closed_error);
    return m_process.resize(size);
}

bool PtySession::runs_program() const
{
    return session_has_live_process_besides_leader(m_shell);
}

void PtySession::close()
{
    // First, without the lock: a write waiting for the program to take its input stops and lets go of it.
    m_stop.signal();
    std::lock_guard lock(m_io);
    if (m_closed)
        return;
    m_closed = true;
    // The shell's cue to end by itself; the hang-up below ends it in any case.
    [[maybe_unused]] auto typed = ::write(m_process.master(), close_text.data(), close_text.size());
    // Load bearing: the reader is joined before the terminal is closed, so it never reads a descriptor
    // that was closed under it, or reused.
    if (m_reader.joinable())
        m_reader.join();
    m_process.hang_up(close_grace);
}

void PtySession::read_loop() noexcept
{
    try {
        pump();
    } catch (...) {
        // The queue is poisoned now, and every read says so; there is nobody else to tell.
    }
}

void PtySession::pump()
{
    std::string batch;
    batch.reserve(batch_size + read_size);
    bool full = false;
    // Nothing more to read: no program holds the terminal's child side any more (reading it gives EIO), or
    // the program ended and what it left in the terminal has been read.
    bool read_all = false;
    // The program's wait status, once it has ended and was reaped.
    std::optional<int> exit_status;
    bool at_line_start = true;
    // Readable once the program has ended: watched until then.
    int exit_watch = m_process.exit_watch();
    while (!(exit_status && read_all)) {
        // Once the program has ended, what it left in the terminal is read without waiting for more.
        bool draining = exit_status && !full;
        std::array<pollfd, 4> waiting {{
            {full || read_all ? -1 : m_process.master(), POLLIN, 0},
            {m_stop.fd(), POLLIN, 0},
            {m_drained.fd(), POLLIN, 0},
            {exit_watch, POLLIN, 0},
        }};
        if (::poll(waiting.data(), waiting.size(), draining ? 0 : -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (waiting[1].revents != 0)
            return;
        if (waiting[2].revents != 0) {
            m_drained.clear();
            auto still_full = m_output.with([](OutputQueue const& queue) { return queue.full(); });
            if (!still_full)
                return;
            full = *still_full;
        }
        if (waiting[3].revents != 0) {
            exit_watch = -1;
            exit_status = m_process.reap_if_ended();
        }
        if (full || read_all || (waiting[0].revents == 0 && !draining))
            continue;
        auto outcome = read_batch(m_process.master(), batch);
        bool more = batch.size() >= batch_size;
        if (!batch.empty()) {
            at_line_start = batch.back() == '\n';
            auto now_full = m_output.with([&](OutputQueue& queue) {
                queue.append(batch);
                return queue.full();
            });
            if (!now_full)
                return;
            full = *now_full;
            batch.clear();
        }
        read_all = outcome == ReadOutcome::Ended || (draining && !more);
        // Without a watch on the program, the hang-up is the sign that it has ended, if it has.
        if (read_all && !exit_status && exit_watch < 0) {
            exit_status = m_process.reap_if_ended();
            if (!exit_status)
                break;
        }
    }
    [[maybe_unused]] auto finished = m_output.with([&](OutputQueue& queue) {
        if (exit_status)
            queue.append(end_line(*exit_status, at_line_start));
        queue.finish();
    });
}

} // namespace kestrow::terminal
