#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace kestrow {

// The application's identifier; it names the folders of its data and configuration.
inline constexpr std::string_view app_identifier = "com.kestrow.app";

// The per-user folder of the state documents: $XDG_DATA_HOME when it is absolute, else $HOME/.local/share,
// followed by the identifier. Read from the environment on every call.
[[nodiscard]] std::expected<std::filesystem::path, std::string> app_data_dir();

// The per-user folder of the application's own configuration, kept apart from the state documents:
// $XDG_CONFIG_HOME when it is absolute, else $HOME/.config, followed by the identifier.
[[nodiscard]] std::expected<std::filesystem::path, std::string> app_config_dir();

// The per-user folder of what the application keeps of its own between runs and the user never made, such as
// the web view's storage: $XDG_STATE_HOME when it is absolute, else $HOME/.local/state, then the identifier.
[[nodiscard]] std::expected<std::filesystem::path, std::string> app_state_dir();

// The per-user folder of caches: $XDG_CACHE_HOME when it is absolute, else $HOME/.cache, then the identifier.
[[nodiscard]] std::expected<std::filesystem::path, std::string> app_cache_dir();

} // namespace kestrow
