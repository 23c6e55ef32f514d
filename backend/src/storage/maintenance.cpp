/*
 * Clears the stored documents and measures them, both in the data folder the app handle answers;
 * without that folder either call returns its error. Clearing goes through one helper that treats
 * the settings apart, while measuring reads each document's file and fills the sizes that later
 * become JSON.
 */
#include "storage/maintenance.h"

#include "base/error_text.h"
#include "core/app_handle.h"
#include "platform/files.h"
#include "storage/document_files.h"
#include "storage/settings_document.h"

namespace kestrow {

namespace {

    std::expected<void, std::string> clear_document(std::filesystem::path const& dir, Document document)
    {
        // The settings' access token is kept outside their file, so remove_document alone would
        // leave it behind.
        if (document == Document::Settings)
            return clear_settings(dir);
        return remove_document(dir, document);
    }

} // namespace

void to_json(nlohmann::ordered_json& json, StorageStats const& stats)
{
    json = nlohmann::ordered_json::object();
    // Sizes and names share the table's index: sizes[0] becomes "workspaces_size".
    for (std::size_t i = 0; i < document_names.size(); ++i)
        json[std::string(document_names[i].storage_type) + "_size"] = stats.sizes[i];
    json["total_size"] = stats.total_size;
}

std::expected<void, std::string> clear_storage(AppHandle& app, std::string storage_type)
{
    auto dir = app.data_dir();
    if (!dir)
        return std::unexpected(std::move(dir.error()));
    if (storage_type == "all") {
        // In table order; the first failure stops, and what was deleted before it stays deleted.
        for (auto const& names : document_names) {
            if (auto cleared = clear_document(*dir, names.document); !cleared)
                return cleared;
        }
        return {};
    }
    auto document = document_of_type(storage_type);
    if (!document)
        return std::unexpected("Unknown storage type: " + echoed_input(storage_type));
    return clear_document(*dir, *document);
}

std::expected<StorageStats, std::string> get_storage_stats(AppHandle& app)
{
    auto dir = app.data_dir();
    if (!dir)
        return std::unexpected(std::move(dir.error()));
    StorageStats stats;
    for (std::size_t i = 0; i < document_names.size(); ++i) {
        auto content = read_regular_file(document_path(*dir, document_names[i].document));
        // A document never saved keeps its initial 0, and backups are not counted; 1536 bytes give
        // 1.5.
        if (content && *content)
            stats.sizes[i] = static_cast<double>((*content)->size()) / 1024.0;
        stats.total_size += stats.sizes[i];
    }
    return stats;
}

} // namespace kestrow
