#pragma once

#include "core/command_result.h"

#include <expected>
#include <optional>
#include <string>

namespace kestrow::openspec {

// The version the installed OpenSpec tool reports; none when it fails or prints none. The error is the
// start failure, for example when the tool is not installed.
std::expected<std::optional<std::string>, std::string> openspec_version();

// Installs the latest OpenSpec tool globally with npm and answers how the run went.
std::expected<CommandResult, std::string> install_openspec();

} // namespace kestrow::openspec
