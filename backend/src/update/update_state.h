#pragma once

#include "config/updater_settings.h"
#include "platform/http_client.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kestrow::update {

// An update a check found: what the dialog shows, and everything its download and installation need.
struct PendingUpdate {
    std::string version;
    std::string current_version;
    // RFC 3339, as the manifest gave it, or none.
    std::optional<std::string> date;
    std::optional<std::string> notes;
    std::string download_url;
    // The Base64 text of the package's minisign signature file.
    std::string signature;
    // The headers the check gave the updater; the credential among them goes only to the release API.
    std::vector<http::Header> headers;
    std::optional<http::Header> credential;
    UpdaterSettings settings;
};

// The update kept between a check and its installation. Held only to swap `pending`, never across a wait.
class UpdateState {
public:
    void replace(std::optional<PendingUpdate> update)
    {
        std::lock_guard lock(m_mutex);
        m_pending = std::move(update);
    }

    // Takes the pending update out, leaving none.
    [[nodiscard]] std::optional<PendingUpdate> take()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_pending, std::nullopt);
    }

private:
    std::mutex m_mutex;
    std::optional<PendingUpdate> m_pending;
};

} // namespace kestrow::update
