#pragma once

#include <expected>
#include <string>

namespace kestrow {

// The command: the text of the file at `relative_path` in the project folder `root_path`, for the preview.
std::expected<std::string, std::string> project_read_file(std::string root_path, std::string relative_path);

} // namespace kestrow
