// Terminal output: a shell prints a 32 MiB file in a terminal, and the app's reader hands it to pty_read,
// polled through the command table every 100 ms as the page polls a terminal on screen. The lower bound, in
// the same run: a plain read loop on a pseudo terminal running the same shell and file, once with the same
// 512-byte reads and once with 64 KiB reads.

#include "harness.h"

#include "app/start_backend.h"
#include "core/call.h"
#include "platform/allocator_settings.h"
#include "platform/pty.h"
#include "tools/headless_app.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <future>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using kestrow::Answer;

constexpr std::size_t sample_bytes = 32 * 1024 * 1024;
constexpr auto poll_interval = 100ms;

[[noreturn]] void fail(std::string const& message)
{
    std::fprintf(stderr, "benchmark failed: %s\n", message.c_str());
    std::exit(1);
}

// Lines of ASCII and box-drawing characters, like an agent's screen.
void write_sample(std::filesystem::path const& path)
{
    std::string const line = "│ 0123456789 abcdefghijklmnopqrstuvwxyz ── ABCDEFGHIJKLMNOPQRSTUVWXYZ ─── │\n";
    std::ofstream out(path, std::ios::binary);
    for (std::size_t written = 0; written < sample_bytes; written += line.size())
        out << line;
}

// -onlcr: the terminal passes the file's bytes on unchanged, so every run moves the same bytes.
std::string print_command(std::filesystem::path const& file)
{
    return "stty -echo -onlcr; cat '" + file.string() + "'";
}

void raw_read_loop(std::filesystem::path const& file, std::size_t read_size)
{
    auto process = kestrow::PtyProcess::start({.program = "/bin/sh", .args = {"-c", print_command(file)}});
    if (!process)
        fail("cannot start the shell: " + process.error());
    std::vector<char> buffer(read_size);
    while (true) {
        pollfd waiting {process->master(), POLLIN, 0};
        ::poll(&waiting, 1, -1);
        auto count = ::read(process->master(), buffer.data(), buffer.size());
        if (count < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (count <= 0)
            return;
    }
}

// The terminal commands through the table and its lanes, with the terminal state the app registers.
class App {
public:
    nlohmann::json call(std::string command, nlohmann::json args)
    {
        return nlohmann::json::parse(answer(std::move(command), std::move(args)));
    }

    // The answer's JSON text as the page receives it; the page parses it in its own process.
    std::string answer(std::string command, nlohmann::json args)
    {
        std::promise<Answer> promise;
        auto answer = promise.get_future();
        kestrow::Call call {
            .command = std::move(command),
            .args = std::move(args),
            .window_label = "main",
            .reply = kestrow::Reply([&promise](Answer given) { promise.set_value(std::move(given)); }),
        };
        m_backend->dispatch(call);
        auto got = answer.get();
        if (!got)
            fail(got.error());
        return std::move(*got);
    }

private:
    kestrow::HeadlessApp m_app;
    std::unique_ptr<kestrow::Backend> m_backend = kestrow::start_backend(m_app);
};

void through_the_app(App& app, std::filesystem::path const& file)
{
    auto id = app.call("pty_create", {{"cwd", nullptr}});
    auto read = [&] { return app.call("pty_read", {{"id", id}}).get<std::string>(); };
    app.call("pty_write", {{"id", id}, {"data", "echo ready-$((1+1))\n"}});
    for (std::string seen; seen.find("ready-2") == std::string::npos; std::this_thread::sleep_for(1ms))
        seen += read();
    // The marker is printed in two pieces, so the echoed command line never holds it.
    std::string const marker = "__BENCH_DONE__";
    app.call(
        "pty_write", {{"id", id}, {"data", print_command(file) + "; printf '%s%s\\n' __BENCH_ DONE__\n"}});
    std::string tail;
    std::size_t taken = 0;
    while (tail.find(marker) == std::string::npos) {
        std::this_thread::sleep_for(poll_interval);
        // Inside the JSON string's quotes: the marker needs no escape, and less one character per escape the
        // string's length is near enough to the bytes it stands for to tell lost output.
        auto quoted = app.answer("pty_read", {{"id", id}});
        auto text = std::string_view(quoted).substr(1, quoted.size() - 2);
        taken += text.size() - static_cast<std::size_t>(std::ranges::count(text, '\\'));
        tail = tail.substr(tail.size() > marker.size() ? tail.size() - marker.size() : 0) + std::string(text);
    }
    app.call("pty_close", {{"id", id}});
    if (taken < sample_bytes)
        fail(fmt::format("the terminal gave {} bytes of {}", taken, sample_bytes));
}

} // namespace

int main()
{
    using namespace kestrow::bench;
    kestrow::keep_freed_memory_briefly();
    char pattern[] = "/tmp/kestrow-bench-XXXXXX";
    std::filesystem::path folder = ::mkdtemp(pattern);
    auto file = folder / "sample.txt";
    write_sample(file);
    ::setenv("KESTROW_SHELL", "/bin/sh", 1);
    ::setenv("HOME", folder.c_str(), 1);

    App app;
    auto through_app = median_time(3, [&] { through_the_app(app, file); });
    auto raw_512 = median_time(3, [&] { raw_read_loop(file, 512); });
    auto raw_64k = median_time(3, [&] { raw_read_loop(file, 65536); });
    std::filesystem::remove_all(folder);

    auto what = fmt::format("terminal output, 32 MiB, pty_read every {} ms", poll_interval.count());
    report(what, through_app, "raw pty read loop (512-byte reads)", raw_512);
    report(what, through_app, "raw pty read loop (64 KiB reads)", raw_64k);
    auto rate = [](auto time) { return static_cast<double>(sample_bytes) / 1e6 / (time.count() / 1000); };
    fmt::print(
        "terminal output, throughput: app {:.1f} MB/s, raw 512-byte reads {:.1f} MB/s, raw 64 KiB reads "
        "{:.1f} MB/s\n",
        rate(through_app), rate(raw_512), rate(raw_64k));
}
