#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestrow {

// Keeps the release-feed access token out of the clear at rest: in the Secret Service when one answers,
// otherwise sealed with libsodium in the configuration folder. Each token belongs to one data folder (its
// `owner`), so a second profile (another $XDG_DATA_HOME) neither sees nor replaces the first one's token.
// Error texts never contain the token.

// Stores `token` for `owner`; an empty token deletes it.
[[nodiscard]] std::expected<void, std::string> store_access_token(
    std::filesystem::path const& owner, std::string_view token);

// The owner's token, or nullopt when none is stored.
[[nodiscard]] std::expected<std::optional<std::string>, std::string> find_access_token(
    std::filesystem::path const& owner);

[[nodiscard]] std::expected<void, std::string> delete_access_token(std::filesystem::path const& owner);

} // namespace kestrow
