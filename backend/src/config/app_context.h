#pragma once

#include "assets/embedded_assets.h"
#include "config/app_config.h"
#include "config/capability.h"

#include <expected>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>

namespace kestrow {

// The compiled-in description of the application that the shell runs: built once at start-up, read-only
// afterwards, from any thread.
struct AppContext {
    Identity identity;
    WindowOptions main_window;
    nlohmann::json plugin_settings;
    PackageInfo package;
    // 32 x 32 pixels, R, G, B, A, rows from the top: the icon of every window.
    std::span<unsigned char const> default_window_icon;
    std::unique_ptr<EmbeddedAssets const> assets;
    PermissionTable authority;
};

inline constexpr int default_window_icon_side = 32;

// The icon's pixels, compiled in beside this library.
std::span<unsigned char const> default_window_icon_rgba();

// Fails only when the window capability does not resolve.
std::expected<AppContext, std::string> build_generated_context(EmbeddedAssets assets);

// The body of the context-building thread: builds the context once and hands it back.
std::expected<AppContext, std::string> context_thread_main(EmbeddedAssets assets);

} // namespace kestrow
