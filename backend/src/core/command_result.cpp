/*
 * Turns the outcome of an outside program's run into the record sent to the page, with both output
 * streams decoded leniently and trimmed.
 */
#include "core/command_result.h"

#include "base/text.h"
#include "platform/process_runner.h"

#include <fmt/format.h>

namespace kestrow {

namespace {

    std::string decoded_and_trimmed(std::string_view bytes)
    {
        return std::string(trim_whitespace(utf8_lossy(bytes)));
    }

} // namespace

CommandResult command_result_from_output(
    std::optional<int> exit_code, std::string_view out, std::string_view err)
{
    return {
        .success = exit_code == 0,
        .out = decoded_and_trimmed(out),
        .err = decoded_and_trimmed(err),
    };
}

CommandResult command_result_from(ProcessOutput const& output)
{
    auto result = command_result_from_output(output.exit_code, output.out, output.err);
    if (output.stopped == StopCause::Timeout) {
        // Fractions survive the conversion: 1500 ms reads "1.5 seconds", 30 s reads "30 seconds".
        auto seconds = std::chrono::duration<double>(output.timeout).count();
        auto notice = fmt::format("Stopped after {:g} seconds without finishing.", seconds);
        // What the program wrote is kept, with the notice on a line below it.
        result.err = result.err.empty() ? notice : result.err + "\n" + notice;
    }
    return result;
}

void to_json(nlohmann::ordered_json& json, CommandResult const& result)
{
    json = nlohmann::ordered_json::object();
    json["success"] = result.success;
    json["stdout"] = result.out;
    json["stderr"] = result.err;
}

} // namespace kestrow
