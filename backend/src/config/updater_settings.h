#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kestrow {

// The updater's section of the plugin settings, checked.
struct UpdaterSettings {
    std::vector<std::string> endpoints;
    // The Base64 text of the minisign public-key file that signs releases.
    std::string pubkey;
    // Manifests may come over plain http (the update check relays one on a loopback port).
    bool insecure_transport = false;
};

// Reads and checks the "updater" entry of the plugin settings: at least one endpoint, each an https address
// (or http when insecure transport is allowed) with a host, and a public key that decodes to a minisign
// public-key file.
std::expected<UpdaterSettings, std::string> read_updater_settings(nlohmann::json const& plugin_settings);

} // namespace kestrow
