#pragma once

#include "core/command_result.h"

#include <expected>
#include <string>
#include <string_view>

namespace kestrow::agents {

// Where the cursor-agent installer script is fetched from.
inline constexpr std::string_view cursor_agent_installer_url = "https://cursor.com/install";

// Installs the agent tool named `agent_type` and answers how the run went; the error is "No installer
// configured for NAME" for a tool the app cannot install, or the start failure of the installer.
std::expected<CommandResult, std::string> agent_install(std::string agent_type);

} // namespace kestrow::agents
