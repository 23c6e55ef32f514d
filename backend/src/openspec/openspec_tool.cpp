/*
 * Runs the openspec and npm programs as child processes, each with its own timeout. A run that
 * gives no output object becomes an error string, while a program that ran and failed is still a
 * value: no version, or a CommandResult describing the failure.
 */
#include "openspec/openspec_tool.h"

#include "agents/extract_version.h"
#include "agents/tool_timeouts.h"
#include "base/text.h"
#include "platform/process_runner.h"

namespace kestrow::openspec {

std::expected<std::optional<std::string>, std::string> openspec_version()
{
    auto output = run_process({.argv = {"openspec", "-V"}, .timeout = agents::probe_timeout});
    if (!output)
        return std::unexpected(std::move(output.error()));
    if (!output->succeeded())
        return std::nullopt;
    // Both streams are searched, and the line feed keeps the end of one from merging with the
    // start of the other.
    return agents::extract_version(utf8_lossy(output->out) + "\n" + utf8_lossy(output->err));
}

std::expected<CommandResult, std::string> install_openspec()
{
    auto output = run_process({
        .argv = {"npm", "install", "-g", "@fission-ai/openspec@latest"},
        .timeout = agents::install_timeout,
    });
    if (!output)
        return std::unexpected(std::move(output.error()));
    return command_result_from(*output);
}

} // namespace kestrow::openspec
