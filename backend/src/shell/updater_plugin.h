#pragma once

#include <expected>
#include <string>

namespace kestrow {

class Shell;

// Registers the updater with the settings compiled into the context; fails, naming the plugin, when they do
// not hold.
std::expected<void, std::string> register_updater_plugin(Shell& shell);

} // namespace kestrow
