/*
 * Finds out whether a newer version is on offer. UpdaterBuilder starts from the host's registered
 * settings, validates the endpoints and headers given to it, and build copies the result into an
 * Updater. Updater::check asks the endpoints in order and gives the first JSON answer to
 * read_manifest_update, which validates it and compares versions. A found update leaves with the
 * headers, credential and settings of the check, so the installation needs neither the builder nor
 * the updater.
 */
#include "update/updater.h"

#include "config/app_config.h"
#include "platform/minisign.h"
#include "update/release_date.h"
#include "update/update_host.h"
#include "update/versions.h"

#include <algorithm>
#include <fmt/format.h>

namespace kestrow::update {

namespace {

    // Ignores case, as header names and URL schemes do; texts of different length are never equal.
    bool same_name(std::string_view left, std::string_view right)
    {
        return std::ranges::equal(
            left, right, [](char a, char b) { return std::tolower(a) == std::tolower(b); });
    }

    bool plain_http(std::string_view url)
    {
        return url.size() >= 7 && same_name(url.substr(0, 7), "http://");
    }

    // A manifest string field: none when absent or null; a value of another type is an error.
    std::expected<std::optional<std::string>, std::string> optional_text(
        nlohmann::json const& manifest, std::string_view key)
    {
        auto found = manifest.find(key);
        if (found == manifest.end() || found->is_null())
            return std::nullopt;
        if (!found->is_string())
            return std::unexpected(fmt::format("the update manifest's `{}` is not a string", key));
        return found->get<std::string>();
    }

    // Called only once the manifest's version is known to be newer, so a missing platform is no
    // error while there is nothing to install.
    std::expected<PendingUpdate, std::string> read_platform_entry(nlohmann::json const& manifest)
    {
        auto platforms = manifest.find("platforms");
        if (platforms == manifest.end() || !platforms->is_object() || !platforms->contains(platform_key))
            return std::unexpected(fmt::format("the update manifest has no `{}` platform", platform_key));
        // Indexing a const JSON object with a missing key is undefined, so the contains test above
        // has to come first; the same holds for entry[key] below.
        auto const& entry = (*platforms)[std::string(platform_key)];
        PendingUpdate update;
        // Each key is paired with the field it fills, so both go through the same check and error
        // text.
        for (auto [key, target] :
            {std::pair {"url", &update.download_url}, {"signature", &update.signature}}) {
            if (!entry.is_object() || !entry.contains(key) || !entry[key].is_string())
                return std::unexpected(
                    fmt::format("the update manifest's `{}` platform has no `{}`", platform_key, key));
            *target = entry[key].get<std::string>();
        }
        return update;
    }

    // Has three outcomes: an error for a malformed manifest, an empty optional when nothing newer
    // is offered, and the update itself. Version, date and notes are validated before the
    // comparison, so a malformed one is reported even when the version is not newer.
    std::expected<std::optional<PendingUpdate>, std::string> read_manifest_update(
        nlohmann::json const& manifest, std::string const& current_version)
    {
        if (!manifest.is_object())
            return std::unexpected(std::string("the update manifest is not a JSON object"));
        auto version_text = optional_text(manifest, "version");
        if (!version_text)
            return std::unexpected(version_text.error());
        // A missing or null version also ends up as none here and is refused, with empty text in
        // the message.
        auto version = *version_text ? parse_version(**version_text) : std::nullopt;
        if (!version)
            return std::unexpected(fmt::format(
                "the update manifest's version `{}` is not a semantic version", version_text->value_or("")));
        auto date_text = optional_text(manifest, "pub_date");
        if (!date_text)
            return std::unexpected(date_text.error());
        std::optional<std::string> date;
        if (*date_text) {
            // The update keeps the result of normalize_rfc3339 rather than the raw manifest text;
            // a manifest without a date is accepted.
            date = normalize_rfc3339(**date_text);
            if (!date)
                return std::unexpected(
                    fmt::format("the update manifest's pub_date `{}` is not an RFC 3339 date", **date_text));
        }
        auto notes = optional_text(manifest, "notes");
        if (!notes)
            return std::unexpected(notes.error());

        auto running = parse_version(current_version);
        // With 1.4.0 running, 1.4.0 and 1.3.9 give none, while 1.4.1 and 1.5.0-rc.1 go on. A
        // running version that cannot be parsed also gives none instead of an error.
        if (!running || compare(*version, *running) != std::strong_ordering::greater)
            return std::nullopt;
        auto update = read_platform_entry(manifest);
        if (!update)
            return std::unexpected(update.error());
        // Stores the manifest's own spelling, so a leading "v" that parse_version skipped is still
        // there.
        update->version = **version_text;
        update->current_version = current_version;
        update->date = std::move(date);
        update->notes = std::move(*notes);
        return update;
    }

} // namespace

std::string updater_user_agent()
{
    return fmt::format("kestrow-updater/{}", package_info().version);
}

std::expected<UpdaterBuilder, std::string> UpdaterBuilder::for_app(UpdateHost const& host)
{
    auto const* settings = host.updater_settings();
    if (!settings)
        return std::unexpected(std::string("the updater is not registered"));
    UpdaterBuilder builder;
    // The builder works on its own copy, so set_endpoints changes this check alone and not the
    // registered settings.
    builder.m_settings = *settings;
    builder.m_current_version = std::string(package_info().version);
    return builder;
}

// The whole list is checked before it is stored: one bad address leaves the previous endpoints in
// place. An empty list passes here and is refused by build.
std::expected<void, std::string> UpdaterBuilder::set_endpoints(std::vector<std::string> endpoints)
{
    for (auto const& endpoint : endpoints) {
        if (!http::origin_of(endpoint))
            return std::unexpected(
                fmt::format("The updater endpoint `{}` is not a valid address.", endpoint));
        if (plain_http(endpoint) && !m_settings.insecure_transport)
            return std::unexpected(
                std::string("The configured updater endpoint must use a secure protocol like `https`."));
    }
    m_settings.endpoints = std::move(endpoints);
    return {};
}

std::expected<void, std::string> UpdaterBuilder::add_header(std::string name, std::string value)
{
    http::Header header {std::move(name), std::move(value)};
    if (!http::valid_header_name(header.name))
        return std::unexpected(std::string("invalid HTTP header name"));
    if (!http::valid_header_value(header.value))
        return std::unexpected(std::string("failed to parse header value"));
    // The credential is kept apart from m_headers because those go to every host asked; a second
    // Authorization replaces the first.
    if (same_name(header.name, "Authorization")) {
        m_credential = std::move(header);
        return {};
    }
    // Older entries of the same name go before the new one is added, as the reverse order would
    // erase it too. Adding "X-Token" and then "x-token" leaves just the second.
    std::erase_if(m_headers, [&](http::Header const& kept) { return same_name(kept.name, header.name); });
    m_headers.push_back(std::move(header));
    return {};
}

std::expected<Updater, std::string> UpdaterBuilder::build() const
{
    if (m_settings.endpoints.empty())
        return std::unexpected(std::string("no updater endpoint is configured"));
    // The parsed key is dropped; parsing it here makes an unusable key fail before any request,
    // not once the user has chosen to install.
    if (auto key = minisign::parse_public_key(m_settings.pubkey); !key)
        return std::unexpected(key.error());
    Updater updater;
    updater.m_settings = m_settings;
    updater.m_current_version = m_current_version;
    updater.m_headers = m_headers;
    updater.m_credential = m_credential;
    return updater;
}

// No answer, an unsuccessful status or a body that is not JSON moves on to the next endpoint. Once
// a body parses, its verdict is final, even if it is an error such as a missing platform.
std::expected<std::optional<PendingUpdate>, std::string> Updater::check() const
{
    http::Client client(m_settings.ca_file);
    // Holds the reason of the latest failed endpoint. As build refuses an empty list, it has been
    // set whenever the loop runs out.
    std::string last_error;
    for (auto const& endpoint : m_settings.endpoints) {
        // The limits apply to each request, so with several unresponsive endpoints the waits add
        // up.
        http::Request request {
            .url = endpoint,
            .headers = m_headers,
            .credential_origin = m_settings.feed.api_origin,
            .credential = m_credential,
            .transport = plain_http(endpoint) ? http::Transport::Loopback : http::Transport::Https,
            .limits = {
                .connect = m_settings.limits.connect,
                .total = m_settings.limits.request,
                .max_body = m_settings.limits.manifest_bytes,
            },
        };
        request.headers.push_back({"User-Agent", updater_user_agent()});
        auto response = client.get(request);
        if (!response) {
            last_error = response.error().text;
            continue;
        }
        if (!http::is_success(response->status)) {
            last_error = fmt::format(
                "the update manifest was answered with status {}", http::status_text(response->status));
            continue;
        }
        // The false argument turns exceptions off: bad input yields a discarded value, tested
        // next.
        auto manifest = nlohmann::json::parse(response->body, nullptr, false);
        if (manifest.is_discarded()) {
            last_error = "the update manifest is not JSON";
            continue;
        }
        auto update = read_manifest_update(manifest, m_current_version);
        // The outer test is for an error, the inner one for "nothing newer"; either is returned
        // unchanged. The headers handed on lack the User-Agent, which was added to the request's
        // copy, and the download adds its own.
        if (update && *update) {
            (*update)->headers = m_headers;
            (*update)->credential = m_credential;
            (*update)->settings = m_settings;
        }
        return update;
    }
    return std::unexpected(last_error);
}

} // namespace kestrow::update
