/*
 * Times app commands and the git runs they are held against, and prints the comparison. The timing
 * functions run a callable once unmeasured, then collect wall times and reduce them to a median.
 * Callers pass them lambdas around the command and git runners, then hand the medians to the
 * printing functions. Failures in those runners end the process with status 1, so no figure is
 * printed for a failed run.
 */
#include "harness.h"

#include "app/command_table.h"
#include "core/call.h"
#include "core/managed_states.h"
#include "git/git_runner.h"
#include "platform/process_runner.h"
#include "tools/headless_app.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <vector>

namespace kestrow::bench {

namespace {

    [[noreturn]] void fail(std::string const& message)
    {
        std::fprintf(stderr, "benchmark failed: %s\n", message.c_str());
        std::exit(1);
    }

} // namespace

namespace {

    using Millis = std::chrono::duration<double, std::milli>;

    Millis timed(std::function<void()> const& work)
    {
        auto started = std::chrono::steady_clock::now();
        work();
        return std::chrono::steady_clock::now() - started;
    }

    // Takes its own copy because nth_element reorders it. The list must not be empty; with an even
    // count the upper middle value is taken, so 4 times give the third smallest.
    Millis median(std::vector<Millis> times)
    {
        auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
        std::ranges::nth_element(times, middle);
        return *middle;
    }

} // namespace

std::chrono::duration<double, std::milli> median_time(int runs, std::function<void()> const& work)
{
    work();
    std::vector<Millis> times;
    for (int run = 0; run < runs; ++run)
        times.push_back(timed(work));
    return median(std::move(times));
}

std::pair<std::chrono::duration<double, std::milli>, std::chrono::duration<double, std::milli>>
paired_median_times(int runs, std::function<void()> const& app, std::function<void()> const& bound)
{
    app();
    bound();
    std::vector<Millis> app_times;
    std::vector<Millis> bound_times;
    for (int run = 0; run < runs; ++run) {
        app_times.push_back(timed(app));
        bound_times.push_back(timed(bound));
    }
    return {median(std::move(app_times)), median(std::move(bound_times))};
}

std::string answer_command(std::string_view name, nlohmann::json const& args)
{
    auto const* entry = command_table().find(name);
    if (!entry)
        fail(fmt::format("no command {}", name));
    // Built anew for each call, so its set-up counts in a measured time.
    HeadlessApp app;
    ManagedStates states;
    Answer answer;
    Call call {
        .command = std::string(name),
        .args = args,
        .window_label = "main",
        .reply = Reply([&](Answer given) { answer = std::move(given); }),
    };
    // The adapter is called directly on this thread and the reply writes to a local, so the answer
    // must arrive before this returns.
    entry->adapter(*entry, CommandContext {app, states}, call);
    if (!answer)
        fail(fmt::format("{}: {}", name, answer.error()));
    return std::move(*answer);
}

void run_tool(std::vector<std::string> argv, std::filesystem::path const& working_dir)
{
    // Copied before argv is moved away, since the failure messages need it.
    auto name = argv.front();
    auto run = run_process(ProcessRequest {.argv = std::move(argv), .working_dir = working_dir});
    if (!run)
        fail(fmt::format("{}: {}", name, run.error()));
    if (!run->succeeded())
        fail(fmt::format("{} failed: {}", name, run->err));
}

void run_git(std::vector<std::string> args, std::filesystem::path const& working_dir, bool may_fail)
{
    auto run = git_output(working_dir, args, GitRole::Query);
    if (!run)
        fail(fmt::format("git {}: {}", args.front(), run.error()));
    if (!may_fail && !run->succeeded())
        fail(fmt::format("git {} failed: {}", args.front(), run->err));
}

void report(std::string_view what, std::chrono::duration<double, std::milli> app, std::string_view bound_name,
    std::chrono::duration<double, std::milli> bound)
{
    // Dividing two durations gives a plain number: 30 ms against 20 ms prints ratio 1.50.
    fmt::print("{}: app {:.1f} ms, {} {:.1f} ms, ratio {:.2f}\n", what, app.count(), bound_name,
        bound.count(), app / bound);
}

void report_growth(std::string_view what, std::string_view from,
    std::chrono::duration<double, std::milli> small, std::string_view to,
    std::chrono::duration<double, std::milli> large, double input_factor)
{
    // From 10 ms to 40 ms with an input factor of 80 prints "x 4.0 for input x 80.0", growth well
    // below linear.
    fmt::print(
        "{}: {} -> {}, app time x {:.1f} for input x {:.1f}\n", what, from, to, large / small, input_factor);
}

} // namespace kestrow::bench
