#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace kestrow::bench {

// The median wall time of `runs` calls of `work`, after one call to warm caches.
std::chrono::duration<double, std::milli> median_time(int runs, std::function<void()> const& work);

// The median wall times of `app` and of `bound`, called in turn `runs` times each after one warming call of
// each, so a machine busy with other work slows both alike.
std::pair<std::chrono::duration<double, std::milli>, std::chrono::duration<double, std::milli>>
paired_median_times(int runs, std::function<void()> const& app, std::function<void()> const& bound);

// Answers one command through its table entry and adapter, as the bridge would, and returns the answer's JSON
// text; a command that fails ends the benchmark.
std::string answer_command(std::string_view name, nlohmann::json const& args);

// Runs a program to its end with its output captured; one that cannot start or fails ends the benchmark.
void run_tool(std::vector<std::string> argv, std::filesystem::path const& working_dir);

// Runs git with `args` as the app runs its own looks at a repository (the same options before them and the
// same environment), its output captured. One that cannot start ends the benchmark, as does one that fails
// unless `may_fail` (a lookup whose answer may be "none", such as an upstream that is not set).
void run_git(std::vector<std::string> args, std::filesystem::path const& working_dir, bool may_fail = false);

// Prints one line: what was measured, the app's time, the lower bound's time and their ratio.
void report(std::string_view what, std::chrono::duration<double, std::milli> app, std::string_view bound_name,
    std::chrono::duration<double, std::milli> bound);

// Prints how the app's time for one kind of work grew with its input: from `small` at size `from` to `large`
// at size `to`, an input `input_factor` times larger.
void report_growth(std::string_view what, std::string_view from,
    std::chrono::duration<double, std::milli> small, std::string_view to,
    std::chrono::duration<double, std::milli> large, double input_factor);

} // namespace kestrow::bench
