#pragma once

#include <filesystem>

namespace kestrow {

// The file the running process was started from, with symbolic links resolved; empty when the system cannot
// say. Read it at start-up: after the file has been replaced the link names the old one, marked deleted.
std::filesystem::path running_executable_path();

} // namespace kestrow
