/*
 * Assembles the application context from the compiled-in identity, windows, plugin settings and
 * icon, the caller's assets and the resolved permission table.
 */
#include "config/app_context.h"

namespace kestrow {

std::expected<AppContext, std::string> build_generated_context(EmbeddedAssets assets)
{
    // Resolved before the assets are moved, so a failure returns early and no context is ever
    // built without its permission table.
    auto authority = resolve_window_capability();
    if (!authority)
        return std::unexpected(authority.error());
    return AppContext {
        .identity = app_identity(),
        .main_window = main_window_options(),
        .plugin_settings = plugin_settings(),
        .package = package_info(),
        .default_window_icon = default_window_icon_rgba(),
        .assets = std::make_unique<EmbeddedAssets const>(std::move(assets)),
        .authority = std::move(*authority),
    };
}

std::expected<AppContext, std::string> context_thread_main(EmbeddedAssets assets)
{
    return build_generated_context(std::move(assets));
}

} // namespace kestrow
