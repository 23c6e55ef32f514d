#include "config/updater_settings.h"

#include "core/base64.h"

#include <fmt/format.h>
#include <string_view>

namespace kestrow {

namespace {

    std::unexpected<std::string> invalid(std::string_view reason)
    {
        return std::unexpected(fmt::format("invalid updater settings: {}", reason));
    }

    // An absolute address: a scheme the settings allow, "://", and a host before any path.
    std::expected<void, std::string> check_endpoint(std::string_view endpoint, bool insecure_transport)
    {
        auto separator = endpoint.find("://");
        if (separator == std::string_view::npos)
            return invalid(fmt::format("endpoint {} is not an absolute address", endpoint));
        auto scheme = endpoint.substr(0, separator);
        if (scheme != "https" && !(scheme == "http" && insecure_transport))
            return invalid(fmt::format("endpoint {} must use https", endpoint));
        auto host = endpoint.substr(separator + 3);
        host = host.substr(0, host.find_first_of("/?#"));
        if (host.empty())
            return invalid(fmt::format("endpoint {} has no host", endpoint));
        return {};
    }

    // A minisign public-key file: an "untrusted comment:" line, then the Base64 of "Ed", an 8-byte key id
    // and a 32-byte Ed25519 key.
    std::expected<void, std::string> check_public_key(std::string_view pubkey)
    {
        auto file = base64_decode(pubkey);
        if (!file)
            return invalid("pubkey is not Base64 text");
        std::string_view text = *file;
        auto newline = text.find('\n');
        if (!text.starts_with("untrusted comment:") || newline == std::string_view::npos)
            return invalid("pubkey is not a minisign public key file");
        auto key_line = text.substr(newline + 1);
        while (key_line.ends_with('\n') || key_line.ends_with('\r'))
            key_line.remove_suffix(1);
        auto key = base64_decode(key_line);
        if (!key || key->size() != 42 || !key->starts_with("Ed"))
            return invalid("pubkey holds no Ed25519 minisign key");
        return {};
    }

} // namespace

std::expected<UpdaterSettings, std::string> read_updater_settings(nlohmann::json const& plugin_settings)
{
    if (!plugin_settings.is_object() || !plugin_settings.contains("updater"))
        return invalid("missing");
    auto const& section = plugin_settings["updater"];
    if (!section.is_object())
        return invalid("not an object");

    UpdaterSettings settings;
    if (section.contains("dangerousInsecureTransportProtocol")) {
        auto const& flag = section["dangerousInsecureTransportProtocol"];
        if (!flag.is_boolean())
            return invalid("dangerousInsecureTransportProtocol is not a boolean");
        settings.insecure_transport = flag.get<bool>();
    }

    auto endpoints = section.find("endpoints");
    if (endpoints == section.end() || !endpoints->is_array() || endpoints->empty())
        return invalid("endpoints must list at least one address");
    for (auto const& endpoint : *endpoints) {
        if (!endpoint.is_string())
            return invalid("an endpoint is not a string");
        auto address = endpoint.get<std::string>();
        if (auto checked = check_endpoint(address, settings.insecure_transport); !checked)
            return std::unexpected(checked.error());
        settings.endpoints.push_back(std::move(address));
    }

    auto pubkey = section.find("pubkey");
    if (pubkey == section.end() || !pubkey->is_string())
        return invalid("pubkey is missing");
    if (auto checked = check_public_key(pubkey->get<std::string>()); !checked)
        return std::unexpected(checked.error());
    settings.pubkey = pubkey->get<std::string>();
    return settings;
}

} // namespace kestrow
