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

// In this order "all" clears them and the statistics measure them.
inline constexpr std::array all_documents {
    Document::Workspaces,
    Document::Terminals,
    Document::History,
    Document::Settings,
    Document::Activity,
};

// The name the pages use for the document ("workspaces").
constexpr std::string_view storage_type(Document document)
{
    switch (document) {
    case Document::Workspaces:
        return "workspaces";
    case Document::Terminals:
        return "terminals";
    case Document::History:
        return "history";
    case Document::Settings:
        return "settings";
    case Document::Activity:
        return "activity";
    }
    return {};
}

// The document's file in the data folder ("workspaces.json").
constexpr std::string_view file_name(Document document)
{
    switch (document) {
    case Document::Workspaces:
        return "workspaces.json";
    case Document::Terminals:
        return "terminals.json";
    case Document::History:
        return "history.json";
    case Document::Settings:
        return "settings.json";
    case Document::Activity:
        return "activity.json";
    }
    return {};
}

// The document a storage type names: the whole value, byte for byte.
constexpr std::optional<Document> document_of_type(std::string_view type)
{
    for (auto document : all_documents) {
        if (storage_type(document) == type)
            return document;
    }
    return std::nullopt;
}

} // namespace kestrow
