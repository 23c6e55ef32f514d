#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrow {

// One change to the environment the child inherits: set `name` to `value`, or remove it when `value` is
// empty.
struct EnvironmentChange {
    std::string name;
    std::optional<std::string> value;
};

struct ProcessRequest {
    // argv[0] is looked up on the child's PATH unless it contains a '/'.
    std::vector<std::string> argv;
    // Empty: the app's current folder.
    std::filesystem::path working_dir;
    std::vector<EnvironmentChange> environment;
    // The whole process group is stopped when the program has not finished by then.
    std::chrono::milliseconds timeout = std::chrono::minutes(10);
    // The whole process group is stopped once standard output holds more than this many bytes, so that a
    // program printing without end cannot fill the app's memory; what it printed until then is kept.
    std::size_t output_limit = std::numeric_limits<std::size_t>::max();
};

// Why the runner stopped a program that had not ended on its own.
enum class StopCause : std::uint8_t {
    None,
    Timeout,
    OutputLimit,
    AppEnd,
};

struct ProcessOutput {
    // Empty when the program did not exit on its own: killed by a signal, or stopped by the runner.
    std::optional<int> exit_code;
    int signal = 0;
    StopCause stopped = StopCause::None;
    std::chrono::milliseconds timeout {};
    std::string out;
    std::string err;

    [[nodiscard]] bool succeeded() const { return exit_code == 0; }
};

// Runs a program to its end with standard input empty and both output streams captured. The child starts a
// session of its own and inherits no descriptor but the three standard ones. The error is the display text of
// a start failure, for example "No such file or directory (os error 2)" for a program that does not exist.
[[nodiscard]] std::expected<ProcessOutput, std::string> run_process(ProcessRequest const& request);

// For the app's end: every program the runner is running is stopped with its process group, as on its
// timeout, and none starts any more (a start fails with "The application is ending"). There is no way back,
// so only the end of the process calls it; it returns at once, and each run returns as its program goes.
void stop_all_processes();

// The request that runs a command line through the POSIX shell.
ProcessRequest shell_command(std::string_view line);

} // namespace kestrow
