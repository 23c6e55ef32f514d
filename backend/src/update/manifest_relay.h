#pragma once

#include "platform/unique_fd.h"
#include "platform/wakeup.h"

#include <chrono>
#include <cstdint>
#include <expected>
#include <string>
#include <thread>

namespace kestrow::update {

// A TCP listener bound to 127.0.0.1 on a port the system picks. The error is the OS error text.
[[nodiscard]] std::expected<UniqueFd, std::string> bind_loopback_listener();
// The port a bound listener got.
[[nodiscard]] std::expected<std::uint16_t, std::string> local_port(UniqueFd const& listener);

// Hands one check's manifest to its updater: an HTTP responder on the loopback port that answers the one
// request for its unguessable path with the manifest and then ends. Other requests get 404 and it waits on.
// It also ends when its lifetime runs out or when it goes away (the check is over), whichever comes first;
// after that the port refuses connections.
class ManifestRelay {
public:
    static constexpr std::chrono::milliseconds default_lifetime {15000};

    [[nodiscard]] static std::expected<ManifestRelay, std::string> start(UniqueFd listener,
        std::uint16_t port, std::string manifest, std::chrono::milliseconds lifetime = default_lifetime);

    ~ManifestRelay();
    ManifestRelay(ManifestRelay&&) = default;
    ManifestRelay& operator=(ManifestRelay&&) = delete;

    // "http://127.0.0.1:PORT/<32 hex digits>/": the one address it serves.
    [[nodiscard]] std::string const& url() const { return m_url; }

private:
    ManifestRelay(Wakeup stop, std::string url) : m_stop(std::move(stop)), m_url(std::move(url)) { }

    Wakeup m_stop;
    std::string m_url;
    std::thread m_thread;
};

// The response that carries the manifest, byte for byte.
std::string manifest_response(std::string_view manifest);

} // namespace kestrow::update
