#pragma once

#include "storage/documents.h"

#include <expected>
#include <string>
#include <string_view>

namespace kestrow {

class AppHandle;

// A document's stored text, "" when it was never saved.
[[nodiscard]] std::expected<std::string, std::string> load_state_document(AppHandle& app, Document document);

// Stores `data` as the document's whole text, exactly as given.
[[nodiscard]] std::expected<void, std::string> save_state_document(
    AppHandle& app, Document document, std::string_view data);

// Copies a document the page could not read where no save reaches it ("workspaces" .. "activity"), and
// answers the copy's path, which the page shows the user.
[[nodiscard]] std::expected<std::string, std::string> keep_unreadable_document(
    AppHandle& app, std::string storage_type);

// Stores the release-feed access token that the settings document holds a place for; "" deletes it. It runs
// apart from the documents, and only when the user changed the token: a keyring can be slow or ask the user.
[[nodiscard]] std::expected<void, std::string> set_access_token(AppHandle& app, std::string token);

// The bodies of the load_ and save_ commands, one pair per document.
template<Document D>
std::expected<std::string, std::string> load_document(AppHandle& app)
{
    return load_state_document(app, D);
}

template<Document D>
std::expected<void, std::string> save_document(AppHandle& app, std::string data)
{
    return save_state_document(app, D, data);
}

} // namespace kestrow
