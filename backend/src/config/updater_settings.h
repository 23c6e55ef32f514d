#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kestrow {

// Where the update check reads releases: the REST API's https origin and one repository.
struct ReleaseFeed {
    std::string api_origin;
    std::string owner;
    std::string repository;
};

// How long the self-update waits and how much it reads, so one dead or endless server cannot hold a check or
// a download for good.
struct UpdateLimits {
    std::chrono::seconds connect {10};
    // Each request of a check (the release, the manifest, the relay), body included.
    std::chrono::seconds request {30};
    // A download slower than 1 KiB a second for this long is ended.
    std::chrono::seconds stall {30};
    std::uint64_t release_bytes = 8 << 20;
    std::uint64_t manifest_bytes = 1 << 20;
    std::uint64_t package_bytes = 256 << 20;
};

// Everything the updater is built from: its section of the plugin settings, checked, and the release feed
// compiled in beside its endpoint.
struct UpdaterSettings {
    std::vector<std::string> endpoints;
    // The Base64 text of the minisign public-key file that signs releases.
    std::string pubkey;
    // Manifests may come over plain http (the update check relays one on a loopback port).
    bool insecure_transport = false;
    ReleaseFeed feed;
    // Certificates to trust instead of the system's; only tests set one.
    std::optional<std::string> ca_file;
    UpdateLimits limits;
};

// Reads and checks the "updater" entry of the plugin settings: at least one endpoint, each an https address
// (or http when insecure transport is allowed) with a host, and a public key that decodes to a minisign
// public-key file. The release feed is the compiled-in one.
std::expected<UpdaterSettings, std::string> read_updater_settings(nlohmann::json const& plugin_settings);

// Points the self-update at a local release feed for tests: KESTROW_UPDATE_API_ORIGIN,
// KESTROW_UPDATE_CA_FILE and KESTROW_UPDATE_PUBKEY replace the origin, the trusted certificates and the
// public key. Only the command driver and an app started by WebDriver call it.
std::expected<void, std::string> apply_update_test_seams(UpdaterSettings& settings);

} // namespace kestrow
