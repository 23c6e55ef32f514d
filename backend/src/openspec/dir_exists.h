#pragma once

#include <string>

namespace kestrow::openspec {

// True when `path` names an existing directory, links followed. Every failure to look, and a path holding
// NUL, answers false.
bool dir_exists(std::string path);

} // namespace kestrow::openspec
