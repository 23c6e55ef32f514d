#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrow::update {

class UpdateHost;
class UpdateState;

// What the update dialog shows of a found update.
struct UpdateInfo {
    std::string version;
    std::string current_version;
    // RFC 3339, which the web view's date parser reads; null when the manifest gives no date.
    std::optional<std::string> date;
    std::optional<std::string> body;
};

void to_json(nlohmann::ordered_json& json, UpdateInfo const& info);

// Reads the latest release of the release feed with `token`, fetches its manifest, points each platform's
// download at the matching release asset, and lets the updater decide from the rewritten manifest, relayed
// to it on a loopback port, whether it offers a newer version. A found update replaces the pending one, none
// empties it, a failure leaves it as it was. The token goes only to the release API over https.
[[nodiscard]] std::expected<std::optional<UpdateInfo>, std::string> check_for_updates_custom(
    UpdateHost& host, UpdateState& state, std::optional<std::string> token);

// The manifest with every platform entry whose file is among the release's assets pointed at that asset's
// API address (`asset_url` of its id). Anything that is not such an entry stays as it was.
void rewrite_manifest(nlohmann::json& manifest,
    std::vector<std::pair<std::string, std::uint64_t>> const& assets,
    std::function<std::string(std::uint64_t)> const& asset_url);

} // namespace kestrow::update
