#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestrow {

// Where access tokens go on a machine without a Secret Service: each sealed with libsodium's secretbox under
// one random per-user key. `folder` holds the key file and one sealed file per owner (the data folder the
// token belongs to); every file in it is 0600 and the folder 0700. Error texts never contain a token.
[[nodiscard]] std::expected<void, std::string> seal_token(
    std::filesystem::path const& folder, std::string_view owner, std::string_view token);

// The owner's token, or nullopt when none is sealed.
[[nodiscard]] std::expected<std::optional<std::string>, std::string> unseal_token(
    std::filesystem::path const& folder, std::string_view owner);

[[nodiscard]] std::expected<void, std::string> remove_sealed_token(
    std::filesystem::path const& folder, std::string_view owner);

} // namespace kestrow
