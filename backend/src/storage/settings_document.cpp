#include "storage/settings_document.h"

#include "platform/files.h"
#include "platform/secret_store.h"
#include "storage/document_files.h"
#include "storage/settings_token.h"

namespace kestrow {

namespace {

    // Stores the token a settings file carries in the clear and rewrites the file without it. The rewrite is
    // no save of the page's: it keeps no backup, which would hold the token in the clear.
    std::expected<void, std::string> move_token_out(std::filesystem::path const& dir, TokenField const& field)
    {
        if (auto stored = store_access_token(dir, field.token); !stored)
            return stored;
        return replace_file(document_path(dir, Document::Settings), field.blanked);
    }

    // Before a save, so the version the save keeps as its backup holds no token either. A file that cannot
    // be read is left to the save, which reports it or writes over it.
    std::expected<void, std::string> move_clear_token_out(std::filesystem::path const& dir)
    {
        auto stored_text = read_document(dir, Document::Settings);
        if (!stored_text)
            return {};
        auto field = find_token_field(*stored_text);
        if (!field || field->token.empty())
            return {};
        return move_token_out(dir, *field);
    }

} // namespace

std::expected<std::string, std::string> load_settings_text(std::filesystem::path const& dir)
{
    auto text = read_document(dir, Document::Settings);
    if (!text)
        return text;
    auto field = find_token_field(*text);
    if (!field || !field->has_slot)
        return text;
    if (!field->token.empty()) {
        // When the secret store cannot take it now, the file stays as it is and the next load tries again.
        (void)move_token_out(dir, *field);
        return text;
    }
    // A token that cannot be read back leaves the field empty: the page still gets every other setting.
    auto token = find_access_token(dir);
    if (!token || !*token)
        return text;
    return with_token(*text, **token);
}

std::expected<void, std::string> save_settings_text(std::filesystem::path const& dir, std::string_view text)
{
    // Refused while an older file holds a token that the secret store cannot take: writing over it would lose
    // the token.
    if (auto moved = move_clear_token_out(dir); !moved)
        return moved;
    auto field = find_token_field(text);
    if (!field)
        return write_document(dir, Document::Settings, text);
    if (auto written = write_document(dir, Document::Settings, field->blanked); !written)
        return written;
    if (field->token.empty())
        return {};
    return store_access_token(dir, field->token);
}

std::expected<std::filesystem::path, std::string> keep_unreadable_settings(std::filesystem::path const& dir)
{
    (void)move_clear_token_out(dir);
    return keep_unreadable_copy(dir, Document::Settings);
}

std::expected<void, std::string> clear_settings(std::filesystem::path const& dir)
{
    if (auto removed = remove_document(dir, Document::Settings); !removed)
        return removed;
    return delete_access_token(dir);
}

} // namespace kestrow
