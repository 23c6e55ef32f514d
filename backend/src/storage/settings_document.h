#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace kestrow {

// The settings document, whose access token never rests in its file: the file holds "" in its place, and the
// token is kept in the secret store (`store_access_token`); a load puts it back into the text it answers. A
// file that still carries a token in the clear is read as it is, and its token moves into the secret store at
// once.

[[nodiscard]] std::expected<std::string, std::string> load_settings_text(std::filesystem::path const& dir);

// Writes the document with its token blanked. A text whose token is "" leaves the stored token as it is: the
// page sends the token apart, and only when the user changed it, so a save of settings read with their
// defaults (a document the page could not read) keeps it. A text that carries a token has it stored after
// the document is written, and a token that cannot be stored answers its own error.
[[nodiscard]] std::expected<void, std::string> save_settings_text(
    std::filesystem::path const& dir, std::string_view text);

// `keep_unreadable_copy` of the settings, whose copy carries no token in the clear when the secret store can
// take it.
[[nodiscard]] std::expected<std::filesystem::path, std::string> keep_unreadable_settings(
    std::filesystem::path const& dir);

// Deletes the document, its backup and the stored token.
[[nodiscard]] std::expected<void, std::string> clear_settings(std::filesystem::path const& dir);

} // namespace kestrow
