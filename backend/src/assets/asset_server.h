#pragma once

#include "assets/embedded_assets.h"

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kestrow {

// The placeholders a page carries in nonce attributes (nonce="..."); each served copy of the page gets a
// fresh nonce in their place. The policy admits a script nonce; styles are admitted by 'unsafe-inline'.
inline constexpr std::string_view style_nonce_placeholder = "__KESTROW_STYLE_NONCE__";
inline constexpr std::string_view script_nonce_placeholder = "__KESTROW_SCRIPT_NONCE__";

// What the application's origin answers to one request.
struct ServedFile {
    // The asset that was found.
    std::string path;
    std::string content_type;
    std::string body;
    // The content security policy of a page; none for other files.
    std::optional<std::string> content_policy;
};

using NonceSource = std::function<std::string()>;

// 16 random bytes, Base64.
std::string random_nonce();

// The asset a request path names: without one trailing "/", percent-decoded, without one leading "/", empty
// meaning "index.html"; tried as it is, with ".html", with "/index.html", and otherwise the main page.
std::string resolve_request_path(EmbeddedAssets const& assets, std::string_view request_path);

// The content type of an asset, by its name.
std::string_view content_type_of(std::string_view path);

// Answers a request from the embedded assets only. A page gets fresh nonces and its policy: the base policy
// with the script-file hashes, the page's inline-script hashes and its script nonces in "script-src".
std::expected<ServedFile, std::string> serve_request(EmbeddedAssets const& assets,
    std::string_view request_path, NonceSource const& make_nonce = random_nonce);

} // namespace kestrow
