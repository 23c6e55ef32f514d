#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrow {

// Where a settings text keeps the release-feed access token: the string value of its top-level
// `githubToken` key. The text is changed only inside that value, so every other key keeps its bytes and
// its place.
struct TokenField {
    // The token the text carries: its last top-level `githubToken` string, "" when it has none.
    std::string token;
    // The text with every top-level `githubToken` string replaced by "".
    std::string blanked;
    // Whether the text has a `githubToken` string that a stored token can go back into.
    bool has_slot = false;
};

// nullopt when the text is not a JSON object, which carries no token that can be told apart.
[[nodiscard]] std::optional<TokenField> find_token_field(std::string_view settings_text);

// The text with its last top-level `githubToken` string replaced by `token`; unchanged when it has none.
[[nodiscard]] std::string with_token(std::string_view settings_text, std::string_view token);

} // namespace kestrow
