#pragma once

#include "agents/tool_timeouts.h"

#include <array>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrow::agents {

// The agent tools the app knows, in the order the pages list them.
inline constexpr std::array<std::string_view, 7> agent_names
    = {"opencode", "claude", "codex", "gemini", "cursor-agent", "amp", "agy"};

// The list entry equal to `name` byte for byte (no trimming, case counts), or none.
std::optional<std::string_view> known_agent_type(std::string_view name);

struct AgentStatus {
    std::string agent_type;
    bool installed = false;
    // The version found in the tool's answer; none when it is not installed or printed none.
    std::optional<std::string> version;
    // The program that answered, else the agent's name.
    std::string command;
};

void to_json(nlohmann::ordered_json& json, AgentStatus const& status);

// Asks the tool named `name` for its version through the shell. It counts as installed when it answers
// with exit code 0 within `timeout`; its version is looked for in both output streams.
AgentStatus probe_agent_cli(std::string_view name, std::chrono::milliseconds timeout = probe_timeout);

std::expected<AgentStatus, std::string> agent_detect(std::string agent_type);
// Every agent of the list, probed side by side, in the list's order.
std::vector<AgentStatus> agent_detect_all();

} // namespace kestrow::agents
