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

} // namespace kestrow
