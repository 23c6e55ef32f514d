#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace kestrow {

// Compiled in by the build from page/*.js; each is followed by a NUL byte.
std::span<unsigned char const> page_relay_js();
std::span<unsigned char const> page_core_js();
std::span<unsigned char const> page_dialog_js();
std::span<unsigned char const> page_log_js();
std::span<unsigned char const> page_process_js();
std::span<unsigned char const> page_updater_js();
// Only for a run that WebDriver started: the record of the policy's refusals.
std::span<unsigned char const> page_automation_js();

// The script world in which the relay talks to the native message handler.
inline constexpr char const* bridge_world = "kestrow-bridge";
// The native message handler's name.
inline constexpr char const* bridge_handler = "kestrow";

inline char const* script_text(std::span<unsigned char const> script)
{
    return reinterpret_cast<char const*>(script.data());
}

// The global API scripts, in the order every page runs them before its own: the core (the bridge itself and
// the core namespaces), then the dialog, log, process and updater namespaces.
inline std::vector<std::span<unsigned char const>> global_api_scripts()
{
    return {page_core_js(), page_dialog_js(), page_log_js(), page_process_js(), page_updater_js()};
}

} // namespace kestrow
