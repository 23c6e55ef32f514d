/*
 * Runs one update check from token to result. The release API gives the latest release and its
 * manifest; the manifest's download addresses are changed to asset addresses, and the updater then
 * reads the changed text from a loopback relay. Each step needs what earlier ones produced, and
 * the first failure returns at once with a text that names the step. The pending update in the
 * shared state is replaced at the very end, so a failed check leaves it alone.
 */
#include "update/update_check.h"

#include "base/text.h"
#include "platform/http_client.h"
#include "update/manifest_relay.h"
#include "update/release_records.h"
#include "update/update_host.h"
#include "update/update_state.h"
#include "update/updater.h"

#include <algorithm>
#include <fmt/format.h>

namespace kestrow::update {

namespace {

    constexpr std::string_view user_agent = "kestrow";

    std::unexpected<std::string> failure(std::string_view prefix, std::string_view detail)
    {
        return std::unexpected(fmt::format("{}{}", prefix, detail));
    }

    bool equal_ignoring_ascii_case(std::string_view left, std::string_view right)
    {
        auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return left.size() == right.size()
            && std::ranges::equal(left, right, [&](char a, char b) { return fold(a) == fold(b); });
    }

    // The file name a download address ends in, with "%20" read as a blank and no other escape decoded.
    std::string file_name_of(std::string_view url)
    {
        auto slash = url.rfind('/');
        auto rest = slash == std::string_view::npos ? url : url.substr(slash + 1);
        std::string name;
        // "a/My%20App.zip" gives "My App.zip". The search goes on in what is left after the
        // escape, so nothing is replaced twice.
        for (auto at = rest.find("%20"); at != std::string_view::npos; at = rest.find("%20")) {
            name += rest.substr(0, at);
            name += ' ';
            rest.remove_prefix(at + 3);
        }
        name += rest;
        return name;
    }

    // The requests of one check to the release API: https, bounded in time and size, the token only there.
    class ReleaseApi {
    public:
        // The settings are held by reference and must outlive this object; the token is copied
        // into the header.
        ReleaseApi(UpdaterSettings const& settings, std::string const& token)
            : m_settings(settings)
            , m_client(settings.ca_file)
            , m_authorization {"Authorization", "Bearer " + token}
        {
        }

        std::string repository_url(std::string_view rest) const
        {
            return fmt::format("{}/repos/{}/{}/releases/{}", m_settings.feed.api_origin,
                m_settings.feed.owner, m_settings.feed.repository, rest);
        }

        // The size limit comes with each call, as release and manifest have their own; the time
        // limits are the same for both. The credential is passed apart from the plain headers,
        // with the origin it belongs to.
        std::expected<http::Response, http::Error> get(
            std::string url, std::string_view accept, std::uint64_t max_body)
        {
            return m_client.get(http::Request {
                .url = std::move(url),
                .headers = {{"Accept", std::string(accept)}, {"User-Agent", std::string(user_agent)}},
                .credential_origin = m_settings.feed.api_origin,
                .credential = m_authorization,
                .limits = {.connect = m_settings.limits.connect,
                    .total = m_settings.limits.request,
                    .max_body = max_body},
            });
        }

    private:
        UpdaterSettings const& m_settings;
        http::Client m_client;
        http::Header m_authorization;
    };

    UpdateInfo info_of(PendingUpdate const& update)
    {
        return {update.version, update.current_version, update.date, update.notes};
    }

} // namespace

void to_json(nlohmann::ordered_json& json, UpdateInfo const& info)
{
    json = nlohmann::ordered_json::object();
    json["version"] = info.version;
    json["currentVersion"] = info.current_version;
    // A missing date or body is written as null, so the key is still there for the reader.
    json["date"] = info.date ? nlohmann::ordered_json(*info.date) : nullptr;
    json["body"] = info.body ? nlohmann::ordered_json(*info.body) : nullptr;
}

void rewrite_manifest(nlohmann::json& manifest,
    std::vector<std::pair<std::string, std::uint64_t>> const& assets,
    std::function<std::string(std::uint64_t)> const& asset_url)
{
    // The tests run left to right, and contains() must come before the indexing, because
    // operator[] on a non-const object adds a missing key.
    if (!manifest.is_object() || !manifest.contains("platforms") || !manifest["platforms"].is_object())
        return;
    // `entry` refers to the value inside the manifest, so the assignment below changes the
    // manifest in place.
    for (auto& [platform, entry] : manifest["platforms"].items()) {
        if (!entry.is_object() || !entry.contains("url") || !entry["url"].is_string())
            continue;
        auto name = file_name_of(entry["url"].get<std::string>());
        // An address ending in "App_1.zip" matches an asset ("app_1.zip", 42) and becomes
        // asset_url(42); if several match, the first in `assets` is taken.
        auto asset = std::ranges::find_if(
            assets, [&](auto const& candidate) { return equal_ignoring_ascii_case(candidate.first, name); });
        if (asset != assets.end())
            entry["url"] = asset_url(asset->second);
    }
}

std::expected<std::optional<UpdateInfo>, std::string> check_for_updates_custom(
    UpdateHost& host, UpdateState& state, std::optional<std::string> token)
{
    // No token and a token of blanks both end up empty and fail before any request is made.
    auto trimmed = token ? std::string(trim_whitespace(utf8_lossy(*token))) : std::string();
    if (trimmed.empty())
        return std::unexpected(std::string(
            "GitHub Personal Access Token is required for checking updates in a private repository."));
    auto builder = UpdaterBuilder::for_app(host);
    if (!builder)
        return failure("Failed to build updater: ", builder.error());
    auto const& settings = *host.updater_settings();
    ReleaseApi api(settings, trimmed);

    auto latest
        = api.get(api.repository_url("latest"), "application/vnd.github+json", settings.limits.release_bytes);
    // The error's stage picks the message: a failure at Request is reported as a failed fetch, one
    // at another stage as unreadable metadata.
    if (!latest && latest.error().stage == http::Error::Stage::Request)
        return failure("Failed to fetch latest release metadata: ", latest.error().text);
    if (!latest)
        return failure("Failed to parse release metadata JSON: ", latest.error().text);
    if (!http::is_success(latest->status))
        return failure("GitHub API returned error status when fetching latest release: ",
            http::status_text(latest->status));
    // The reader's own error text is replaced by a fixed one here, unlike the manifest's below,
    // which is passed on with its position.
    auto release = read_release(latest->body);
    if (!release)
        return failure("Failed to parse release metadata JSON: ", "error decoding response body");

    auto manifest_asset = std::ranges::find(release->assets, std::string("latest.json"), &GitHubAsset::name);
    if (manifest_asset == release->assets.end())
        return std::unexpected(std::string("latest.json not found in the latest release assets."));
    auto asset_url = [&](std::uint64_t id) { return api.repository_url(fmt::format("assets/{}", id)); };
    // For this Accept value the GitHub API sends the asset's file content; by default it describes
    // the asset as JSON. The updater gets the same header further down, since the rewritten
    // downloads are asset addresses too.
    auto fetched
        = api.get(asset_url(manifest_asset->id), "application/octet-stream", settings.limits.manifest_bytes);
    if (!fetched && fetched.error().stage == http::Error::Stage::Request)
        return failure("Failed to fetch latest.json: ", fetched.error().text);
    if (!fetched)
        return failure("Failed to read latest.json body: ", fetched.error().text);
    if (!http::is_success(fetched->status))
        return failure("GitHub API returned error status when fetching latest.json asset: ",
            http::status_text(fetched->status));
    auto manifest = read_manifest(http::body_text(*fetched));
    if (!manifest)
        return failure("Failed to parse latest.json: ", manifest.error());

    std::vector<std::pair<std::string, std::uint64_t>> assets;
    for (auto const& asset : release->assets)
        assets.emplace_back(asset.name, asset.id);
    rewrite_manifest(*manifest, assets, asset_url);
    auto text = write_manifest(*manifest);
    if (!text)
        return failure("Failed to serialize modified latest.json: ", text.error());

    auto listener = bind_loopback_listener();
    if (!listener)
        return failure("Failed to bind local TCP listener for updater: ", listener.error());
    // The port is read while the listener is still held here; starting the relay moves it away.
    auto port = local_port(*listener);
    if (!port)
        return failure("Failed to get local TCP address: ", port.error());
    // Ends when it has served the updater, and at the latest when this check returns.
    auto relay = ManifestRelay::start(std::move(*listener), *port, std::move(*text));
    if (!relay)
        return failure("Failed to bind local TCP listener for updater: ", relay.error());

    // The relay is started with the default lifetime of 15000 ms, so the updater's request for the
    // manifest has to come within 15 seconds. `relay` must also stay in scope past
    // updater->check(), because its end closes the port.
    if (auto set = builder->set_endpoints({relay->url()}); !set)
        return failure("Failed to set updater endpoint: ", set.error());
    if (auto added = builder->add_header("Authorization", "Bearer " + trimmed); !added)
        return failure("Failed to set Authorization header: ", added.error());
    if (auto added = builder->add_header("Accept", "application/octet-stream"); !added)
        return failure("Failed to set Accept header: ", added.error());
    auto updater = builder->build();
    if (!updater)
        return failure("Failed to build updater: ", updater.error());

    auto found = updater->check();
    if (!found)
        return failure("Error checking for updates: ", found.error());
    // The copy for the caller is taken before the move below gives the update to the state.
    std::optional<UpdateInfo> info;
    if (*found)
        info = info_of(**found);
    state.replace(std::move(*found));
    return info;
}

} // namespace kestrow::update
