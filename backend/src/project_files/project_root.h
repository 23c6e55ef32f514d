#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace kestrow {

// `root_path` as the page sent it, made absolute with every link resolved. Fails with the system's error text
// when it cannot be resolved, or with "Project path is not a directory".
std::expected<std::filesystem::path, std::string> canonical_project_dir(std::string const& root_path);

// `relative_path` ("/" between components) joined below `root`, a canonical folder. Refused with "Invalid
// path" when it holds NUL, and with "Path is outside the project root" when it starts with "/", has a ".."
// component, or leads out of `root` through a link, counting links along a part that does not exist yet
// (so "link/new.txt" is refused when "link" points outside). Returns the joined path, not its resolved form;
// a path that does not exist is returned for the caller to meet.
std::expected<std::filesystem::path, std::string> resolve_project_file(
    std::filesystem::path const& root, std::string_view relative_path);

} // namespace kestrow
