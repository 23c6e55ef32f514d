#pragma once

#include "platform/http_client.h"
#include "update/update_state.h"

#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace kestrow::update {

class UpdateHost;

// The platform key of this build's entry in an update manifest.
inline constexpr std::string_view platform_key = "linux-x86_64";

class Updater;

// Collects what one check's updater is built from, starting from the settings the application registered
// and its running version.
class UpdaterBuilder {
public:
    // The error says the updater was never registered.
    [[nodiscard]] static std::expected<UpdaterBuilder, std::string> for_app(UpdateHost const& host);

    // Replaces the manifest addresses; an http address is refused unless the settings allow insecure
    // transport, and is then only ever requested on the loopback address.
    [[nodiscard]] std::expected<void, std::string> set_endpoints(std::vector<std::string> endpoints);
    // A header for every request of this check and of the found update's download. An Authorization header
    // goes only to the release API's origin.
    [[nodiscard]] std::expected<void, std::string> add_header(std::string name, std::string value);
    [[nodiscard]] std::expected<Updater, std::string> build() const;

private:
    UpdaterSettings m_settings;
    std::string m_current_version;
    std::vector<http::Header> m_headers;
    std::optional<http::Header> m_credential;
};

class Updater {
public:
    // Reads the manifest from the first endpoint that answers and compares its version with the running
    // one: none when it is not newer (never a downgrade), else the update for this platform.
    [[nodiscard]] std::expected<std::optional<PendingUpdate>, std::string> check() const;

private:
    friend class UpdaterBuilder;
    Updater() = default;

    UpdaterSettings m_settings;
    std::string m_current_version;
    std::vector<http::Header> m_headers;
    std::optional<http::Header> m_credential;
};

// The updater's user agent.
std::string updater_user_agent();

} // namespace kestrow::update
