#pragma once

#include "storage/documents.h"

#include <array>
#include <expected>
#include <nlohmann/json.hpp>
#include <string>

namespace kestrow {

class AppHandle;

// How large the stored documents are, in kibibytes.
struct StorageStats {
    // One size per document, in the order of document_names.
    std::array<double, document_names.size()> sizes {};
    double total_size = 0;
};

// {"workspaces_size": ..., "terminals_size", "history_size", "settings_size", "activity_size", "total_size"}.
void to_json(nlohmann::ordered_json& json, StorageStats const& stats);

// Deletes one document ("workspaces" .. "activity") or all five ("all"), each with its backup; "settings"
// and "all" delete the stored access token too. A missing document is no error.
[[nodiscard]] std::expected<void, std::string> clear_storage(AppHandle& app, std::string storage_type);

// The size of each document; one that cannot be read counts 0.
[[nodiscard]] std::expected<StorageStats, std::string> get_storage_stats(AppHandle& app);

} // namespace kestrow
