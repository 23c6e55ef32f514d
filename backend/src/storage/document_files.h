#pragma once

#include "storage/documents.h"

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace kestrow {

// The path of a document in the data folder `dir`, and of the copy its first save in a run keeps.
std::filesystem::path document_path(std::filesystem::path const& dir, Document document);
std::filesystem::path backup_path(std::filesystem::path const& dir, Document document);

// The document's whole text, or "" when it was never saved. Text that is not UTF-8 is refused.
[[nodiscard]] std::expected<std::string, std::string> read_document(
    std::filesystem::path const& dir, Document document);

// Makes `text` the document's whole content, creating the folder (0700) when needed. The save is atomic. The
// first save of each document in a run first keeps the version it replaces as `<file>.bak`, so a document the
// page could not read survives the run that writes over it.
[[nodiscard]] std::expected<void, std::string> write_document(
    std::filesystem::path const& dir, Document document, std::string_view text);

// Copies the stored document, byte for byte, to `<stem>.unreadable-<local time>.json` beside it, a name no
// save or clearing writes to, for a document the page could not read: the page may then save over it. Of
// these copies the newest few of each document are kept. Answers the copy's path; nothing stored is an error.
[[nodiscard]] std::expected<std::filesystem::path, std::string> keep_unreadable_copy(
    std::filesystem::path const& dir, Document document);

// Deletes the document and its backup; either one missing is fine. A path that cannot be deleted (a folder of
// that name) ends the removal with its error text.
[[nodiscard]] std::expected<void, std::string> remove_document(
    std::filesystem::path const& dir, Document document);

} // namespace kestrow
