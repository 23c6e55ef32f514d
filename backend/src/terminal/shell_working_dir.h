#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kestrow::terminal {

// The folder a terminal starts in: `cwd` when it names an existing directory, else HOME when that does,
// else empty (the app's current folder).
std::filesystem::path shell_working_dir(std::optional<std::string> const& cwd);

} // namespace kestrow::terminal
