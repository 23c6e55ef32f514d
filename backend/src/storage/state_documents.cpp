/*
 * Routes requests for stored documents to the functions that read, write or copy them. Each
 * function first asks the app for its data directory and passes that error on when there is none.
 * Settings then go through functions of their own, while the other documents share the generic
 * ones; nothing is kept here between calls.
 */
#include "storage/state_documents.h"

#include "base/error_text.h"
#include "base/text.h"
#include "core/app_handle.h"
#include "platform/secret_store.h"
#include "storage/document_files.h"
#include "storage/settings_document.h"

namespace kestrow {

std::expected<std::string, std::string> load_state_document(AppHandle& app, Document document)
{
    auto dir = app.data_dir();
    if (!dir)
        return std::unexpected(std::move(dir.error()));
    if (document == Document::Settings)
        return load_settings_text(*dir);
    return read_document(*dir, document);
}

std::expected<void, std::string> save_state_document(AppHandle& app, Document document, std::string_view data)
{
    auto dir = app.data_dir();
    if (!dir)
        return std::unexpected(std::move(dir.error()));
    if (document == Document::Settings)
        return save_settings_text(*dir, data);
    return write_document(*dir, document, data);
}

std::expected<std::string, std::string> keep_unreadable_document(AppHandle& app, std::string storage_type)
{
    auto dir = app.data_dir();
    if (!dir)
        return std::unexpected(std::move(dir.error()));
    // The type arrives as free text, so it has to match a known document before anything is
    // copied; an unknown name ends the call with an error that quotes it.
    auto document = document_of_type(storage_type);
    if (!document)
        return std::unexpected("Unknown storage type: " + echoed_input(storage_type));
    auto kept = *document == Document::Settings ? keep_unreadable_settings(*dir)
                                                : keep_unreadable_copy(*dir, *document);
    if (!kept)
        return std::unexpected(std::move(kept.error()));
    // A Linux path is plain bytes and need not be valid UTF-8, but the answer is shown as text.
    return utf8_lossy(kept->native());
}

std::expected<void, std::string> set_access_token(AppHandle& app, std::string token)
{
    auto dir = app.data_dir();
    if (!dir)
        return std::unexpected(std::move(dir.error()));
    return store_access_token(*dir, token);
}

} // namespace kestrow
