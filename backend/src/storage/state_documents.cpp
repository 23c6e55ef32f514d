#include "storage/state_documents.h"

#include "core/app_handle.h"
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

} // namespace kestrow
