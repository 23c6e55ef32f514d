#pragma once

#include "shell/plugins/plugin_call.h"

#include <span>

namespace kestrow {

// The plugin commands the shell has built, one table per module or plugin.
std::span<PluginEntry const> app_commands();
std::span<PluginEntry const> clipboard_commands();
std::span<PluginEntry const> dialog_commands();
std::span<PluginEntry const> event_commands();
std::span<PluginEntry const> process_commands();
std::span<PluginEntry const> webview_commands();
std::span<PluginEntry const> window_commands();

} // namespace kestrow
