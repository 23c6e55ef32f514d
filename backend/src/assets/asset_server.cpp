/*
 * Turns a request path into an embedded file ready to send. serve_request picks the asset through
 * resolve_request_path, decompresses it and labels it by its suffix; a file that is not HTML is
 * finished there. An HTML page also gets its nonce placeholders replaced and a content security
 * policy made of the stored script hashes and the script nonce. The script placeholder has to be
 * filled before the policy is built, since the policy must name the nonce that now stands in the
 * page.
 */
#include "assets/asset_server.h"

#include "assets/content_policy.h"
#include "base/base64.h"
#include "base/text.h"

#include <array>
#include <fmt/format.h>
#include <sys/random.h>
#include <vector>

namespace kestrow {

namespace {

    int hex_value(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // "%XX" becomes its byte; a "%" not followed by two hex digits stays as it is.
    std::string percent_decode(std::string_view text)
    {
        std::string bytes;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // The bound keeps both digits inside the text, so the "%" of "a%4" is copied as it is.
            // "%2F" gives 2 * 16 + 15 = 47, a "/".
            if (text[i] == '%' && i + 2 < text.size()) {
                int high = hex_value(text[i + 1]);
                int low = hex_value(text[i + 2]);
                if (high >= 0 && low >= 0) {
                    bytes += char(high * 16 + low);
                    i += 2;
                    continue;
                }
            }
            bytes += text[i];
        }
        // The repair waits until all bytes are joined: the two halves of "%C3%A9" are a character
        // only together.
        return utf8_lossy(bytes);
    }

    // Replaces every nonce="PLACEHOLDER" attribute with one fresh nonce; answers the nonce when there was
    // one. Inline scripts are left alone: their hashes were taken over the text as built.
    std::optional<std::string> fill_nonce(
        std::string& page, std::string_view placeholder, NonceSource const& make)
    {
        auto attribute = fmt::format("nonce=\"{}\"", placeholder);
        auto at = page.find(attribute);
        if (at == std::string::npos)
            return std::nullopt;
        auto nonce = make();
        auto filled = fmt::format("nonce=\"{}\"", nonce);
        // The search resumes behind the inserted text, so a nonce is not scanned again, and all
        // attributes with this placeholder share one nonce.
        for (; at != std::string::npos; at = page.find(attribute, at + filled.size()))
            page.replace(at, attribute.size(), filled);
        return nonce;
    }

} // namespace

std::string random_nonce()
{
    std::array<unsigned char, 16> bytes {};
    std::size_t filled = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so each round
    // asks for what is still needed.
    while (filled < bytes.size()) {
        auto got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got > 0)
            filled += std::size_t(got);
    }
    return base64_encode(bytes);
}

std::string resolve_request_path(EmbeddedAssets const& assets, std::string_view request_path)
{
    if (request_path.ends_with('/'))
        request_path.remove_suffix(1);
    auto path = percent_decode(request_path);
    if (path.starts_with('/'))
        path.erase(0, 1);
    if (path.empty())
        path = "index.html";
    // An exact file wins over a page of the same name: "/docs/" has become "docs" and tries
    // "/docs", then "/docs.html", then "/docs/index.html".
    for (auto candidate : {"/" + path, "/" + path + ".html", "/" + path + "/index.html"}) {
        if (assets.find(candidate))
            return candidate;
    }
    // This path is returned without a lookup, so the caller still has to check that the asset
    // exists.
    return "/index.html";
}

std::string_view content_type_of(std::string_view path)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 18> types {{
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".map", "application/json"},
        {".txt", "text/plain; charset=utf-8"},
        {".ttf", "font/ttf"},
        {".otf", "font/otf"},
        {".woff", "font/woff"},
        {".woff2", "font/woff2"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".gif", "image/gif"},
        {".webp", "image/webp"},
        {".ico", "image/x-icon"},
        {".wasm", "application/wasm"},
    }};
    // Each suffix includes its dot, so "a.mjs" does not match ".js" and the table's order does not
    // matter. The comparison is case-sensitive: "A.PNG" gets the fallback type.
    for (auto const& [suffix, type] : types) {
        if (path.ends_with(suffix))
            return type;
    }
    return "application/octet-stream";
}

std::expected<ServedFile, std::string> serve_request(
    EmbeddedAssets const& assets, std::string_view request_path, NonceSource const& make_nonce)
{
    ServedFile file {.path = resolve_request_path(assets, request_path)};
    auto const* asset = assets.find(file.path);
    // Reached only when the main page is missing too, because the other candidates are returned
    // only after they were found.
    if (!asset)
        return std::unexpected(fmt::format("no embedded asset for {}", request_path));
    auto body = decompress(*asset);
    if (!body)
        return std::unexpected(fmt::format("{}: {}", file.path, body.error()));
    file.body = std::move(*body);
    file.content_type = content_type_of(file.path);
    if (!file.path.ends_with(".html"))
        return file;

    std::vector<std::string> script_sources(assets.script_hashes().begin(), assets.script_hashes().end());
    auto inline_hashes = assets.inline_script_hashes(file.path);
    script_sources.insert(script_sources.end(), inline_hashes.begin(), inline_hashes.end());
    if (auto nonce = fill_nonce(file.body, script_nonce_placeholder, make_nonce))
        script_sources.push_back(fmt::format("'nonce-{}'", *nonce));
    // The style nonce is filled but stays out of the policy: beside it 'unsafe-inline' would no longer admit
    // the style attributes the page's libraries write.
    fill_nonce(file.body, style_nonce_placeholder, make_nonce);
    file.content_policy = content_security_policy(script_sources);
    return file;
}

} // namespace kestrow
