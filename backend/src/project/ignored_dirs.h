#pragma once

#include <string_view>

namespace kestrow {

// Folders the file walks never enter: dependencies, build output and git's own data. The name must match
// byte for byte, so "Build" and "Node_Modules" are walked.
bool is_ignored_dir_name(std::string_view name);

} // namespace kestrow
