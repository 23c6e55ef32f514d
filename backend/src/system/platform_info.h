#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>

namespace kestrow {

class AppHandle;

// Facts about the machine the app runs on, for the settings dialog.
struct PlatformInfo {
    std::string os;
    std::string arch;
    std::string app_data_dir;
    std::string path_separator;
    std::string default_shell;
};

// {"os", "arch", "appDataDir", "pathSeparator", "defaultShell"}.
void to_json(nlohmann::ordered_json& json, PlatformInfo const& info);

[[nodiscard]] std::expected<PlatformInfo, std::string> get_platform_info(AppHandle& app);

} // namespace kestrow
