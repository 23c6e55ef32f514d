#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace kestrow {

// The settings document, whose access token never rests in its file: a save takes the token out of the text
// (the file holds "" in its place) and keeps it in the secret store; a load puts it back into the text it
// answers. A file that still carries a token in the clear is read as it is, and its token moves into the
// secret store at once.

[[nodiscard]] std::expected<std::string, std::string> load_settings_text(std::filesystem::path const& dir);

[[nodiscard]] std::expected<void, std::string> save_settings_text(
    std::filesystem::path const& dir, std::string_view text);

// Deletes the document, its backup and the stored token.
[[nodiscard]] std::expected<void, std::string> clear_settings(std::filesystem::path const& dir);

} // namespace kestrow
