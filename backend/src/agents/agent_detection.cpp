/*
 * Maps an agent name to its list entry and finds out whether that tool is installed by running it
 * through the shell. A single request is checked against the list first, while the full scan
 * probes the whole list in parallel. Both end in the same probe, whose result becomes the JSON the
 * page reads.
 */
#include "agents/agent_detection.h"

#include "agents/extract_version.h"
#include "base/error_text.h"
#include "base/text.h"
#include "platform/process_runner.h"

#include <algorithm>
#include <fmt/format.h>
#include <future>

namespace kestrow::agents {

std::optional<std::string_view> known_agent_type(std::string_view name)
{
    auto found = std::ranges::find(agent_names, name);
    if (found == agent_names.end())
        return std::nullopt;
    // The view points into the constant list, not into the argument, so it outlives the caller's
    // string.
    return *found;
}

void to_json(nlohmann::ordered_json& json, AgentStatus const& status)
{
    json = nlohmann::ordered_json::object();
    json["agentType"] = status.agent_type;
    json["installed"] = status.installed;
    json["version"] = status.version ? nlohmann::ordered_json(*status.version) : nullptr;
    json["command"] = status.command;
}

AgentStatus probe_agent_cli(std::string_view name, std::chrono::milliseconds timeout)
{
    // The later forms are tried only when the shell itself could not be started; a tool that ran and
    // failed is not asked again.
    for (auto form : {"--version", "-v", "--help"}) {
        auto request = shell_command(fmt::format("{} {}", name, form));
        request.timeout = timeout;
        auto output = run_process(request);
        if (!output)
            continue;
        if (!output->succeeded())
            break;
        // The newline keeps the two streams apart: "1.2" followed directly by "3.4" would read as
        // the version "1.23.4". Standard output comes first, so a version there wins.
        return {
            .agent_type = std::string(name),
            .installed = true,
            .version = extract_version(utf8_lossy(output->out) + "\n" + utf8_lossy(output->err)),
            .command = std::string(name),
        };
    }
    return {.agent_type = std::string(name), .command = std::string(name)};
}

std::expected<AgentStatus, std::string> agent_detect(std::string agent_type)
{
    // The name becomes part of a shell line, so only list entries go on to the probe.
    auto known = known_agent_type(agent_type);
    if (!known)
        return std::unexpected("Unknown agent type: " + echoed_input(agent_type));
    return probe_agent_cli(*known);
}

std::vector<AgentStatus> agent_detect_all()
{
    std::vector<std::future<AgentStatus>> probes;
    for (auto name : agent_names)
        probes.push_back(std::async(std::launch::async, [name] { return probe_agent_cli(name); }));
    // Collecting in launch order keeps the list's order, whichever probe finishes first.
    std::vector<AgentStatus> statuses;
    for (auto& probe : probes)
        statuses.push_back(probe.get());
    return statuses;
}

} // namespace kestrow::agents
