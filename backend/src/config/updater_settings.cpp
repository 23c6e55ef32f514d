/*
 * Checks the updater's section of the plugin settings and turns it into an UpdaterSettings value,
 * with optional replacements from the environment. read_updater_settings() stops at the first
 * problem and returns its text, so a returned value has passed every check.
 * apply_update_test_seams() works on such a value afterwards and puts a replacement key through
 * the same check.
 */
#include "config/updater_settings.h"

#include "config/app_config.h"
#include "platform/minisign.h"

#include <cstdlib>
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
        // The comparison is case-sensitive, so "HTTPS" is refused too.
        if (scheme != "https" && !(scheme == "http" && insecure_transport))
            return invalid(fmt::format("endpoint {} must use https", endpoint));
        auto host = endpoint.substr(separator + 3);
        host = host.substr(0, host.find_first_of("/?#"));
        if (host.empty())
            return invalid(fmt::format("endpoint {} has no host", endpoint));
        return {};
    }

    std::expected<void, std::string> check_public_key(std::string_view pubkey)
    {
        // Parsing serves only as a check: the parsed key is dropped and the settings keep the
        // text.
        if (auto key = minisign::parse_public_key(pubkey); !key)
            return invalid(fmt::format("pubkey holds no Ed25519 minisign key ({})", key.error()));
        return {};
    }

} // namespace

std::expected<UpdaterSettings, std::string> read_updater_settings(nlohmann::json const& plugin_settings)
{
    // The lookup below needs this test, since operator[] on a const json object requires the key
    // to exist.
    if (!plugin_settings.is_object() || !plugin_settings.contains("updater"))
        return invalid("missing");
    auto const& section = plugin_settings["updater"];
    if (!section.is_object())
        return invalid("not an object");

    UpdaterSettings settings;
    // Read before the endpoints, whose check depends on it. When absent, plain http stays refused.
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
    settings.feed = release_feed();
    return settings;
}

// Unset variables leave their settings alone. A refused key leaves the old one in place, but the
// origin and certificate file may already be replaced.
std::expected<void, std::string> apply_update_test_seams(UpdaterSettings& settings)
{
    if (char const* origin = std::getenv("KESTROW_UPDATE_API_ORIGIN"))
        settings.feed.api_origin = origin;
    if (char const* ca_file = std::getenv("KESTROW_UPDATE_CA_FILE"))
        settings.ca_file = ca_file;
    if (char const* pubkey = std::getenv("KESTROW_UPDATE_PUBKEY")) {
        if (auto checked = check_public_key(pubkey); !checked)
            return checked;
        settings.pubkey = pubkey;
    }
    return {};
}

} // namespace kestrow
