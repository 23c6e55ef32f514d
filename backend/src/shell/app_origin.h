#pragma once

#include "assets/embedded_assets.h"

#include <string>
#include <string_view>
#include <webkit2/webkit2.h>

namespace kestrow {

// The application's one origin: a custom scheme, secure (so pages are a secure context) and CORS-enabled,
// that serves the embedded assets and nothing else.
inline constexpr std::string_view app_scheme = "kestrow";
inline constexpr std::string_view app_origin = "kestrow://app";

// The address of a page of the application, `page` relative to the origin.
std::string app_url(std::string_view page);
// Whether `uri` is an address of the application's origin.
bool is_app_url(std::string_view uri);

// Registers the scheme on the web context; `assets` must outlive it.
void register_app_origin(WebKitWebContext* context, EmbeddedAssets const& assets);

} // namespace kestrow
