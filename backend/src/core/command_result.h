#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kestrow {

struct ProcessOutput;

// How a run of an outside program went, as the page sees it.
struct CommandResult {
    bool success = false;
    std::string out; // written as "stdout"
    std::string err; // written as "stderr"
};

// `exit_code` is empty when the program did not exit on its own (killed by a signal or stopped on a timeout).
CommandResult command_result_from_output(
    std::optional<int> exit_code, std::string_view out, std::string_view err);

// The record for a finished run; a run stopped on its timeout says so in `stderr`.
CommandResult command_result_from(ProcessOutput const& output);

void to_json(nlohmann::ordered_json& json, CommandResult const& result);

} // namespace kestrow
