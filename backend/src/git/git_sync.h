#pragma once

#include "core/command_result.h"

#include <expected>
#include <string>

namespace kestrow {

// The Git Lens panel's fetch, pull and push, run in the project folder. A git failure (a rejected push, a
// remote that wants credentials) answers a CommandResult with `success` false.
std::expected<CommandResult, std::string> git_lens_fetch(std::string root_path);
std::expected<CommandResult, std::string> git_lens_pull(std::string root_path);
std::expected<CommandResult, std::string> git_lens_push(std::string root_path);

} // namespace kestrow
