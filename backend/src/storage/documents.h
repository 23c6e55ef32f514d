#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrow {

// The five state documents the pages keep. The backend stores each as opaque text in one file.
enum class Document : std::uint8_t {
    Workspaces,
    Terminals,
    History,
    Settings,
    Activity,
};

struct DocumentNames {
    Document document;
    // The name the pages use for it.
    std::string_view storage_type;
    // Its file in the data folder.
    std::string_view file_name;
};

// In the order of the enum, which is the order "all" clears them and the statistics measure them.
inline constexpr std::array<DocumentNames, 5> document_names {{
    {Document::Workspaces, "workspaces", "workspaces.json"},
    {Document::Terminals, "terminals", "terminals.json"},
    {Document::History, "history", "history.json"},
    {Document::Settings, "settings", "settings.json"},
    {Document::Activity, "activity", "activity.json"},
}};

constexpr bool names_follow_the_enum()
{
    for (std::size_t i = 0; i < document_names.size(); ++i) {
        if (document_names[i].document != static_cast<Document>(i))
            return false;
    }
    return true;
}
static_assert(names_follow_the_enum(), "storage_type() and file_name() look documents up by their value");

constexpr std::string_view storage_type(Document document)
{
    return document_names[static_cast<std::size_t>(document)].storage_type;
}

constexpr std::string_view file_name(Document document)
{
    return document_names[static_cast<std::size_t>(document)].file_name;
}

// The document a storage type names: the whole value, byte for byte.
constexpr std::optional<Document> document_of_type(std::string_view type)
{
    for (auto const& names : document_names) {
        if (names.storage_type == type)
            return names.document;
    }
    return std::nullopt;
}

} // namespace kestrow
