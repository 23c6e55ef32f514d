#pragma once

#include "config/updater_settings.h"
#include "config/window_options.h"

#include <nlohmann/json.hpp>
#include <string_view>

namespace kestrow {

struct Identity {
    std::string_view product_name;
    std::string_view version;
    // Names the per-user data folder.
    std::string_view identifier;
};

struct PackageInfo {
    std::string_view name;
    std::string_view version;
    std::string_view authors;
    std::string_view description;
    std::string_view short_name;
};

Identity const& app_identity();
PackageInfo const& package_info();

// The one window the shell creates by itself when it starts.
WindowOptions const& main_window_options();

// The release feed the update check reads.
ReleaseFeed release_feed();

// Settings of the shell's plugins, by plugin name. Only the updater has any.
nlohmann::json plugin_settings();

} // namespace kestrow
