#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kestrow {

// A record's optional text as JSON: the string, or null when there is none.
inline nlohmann::ordered_json text_or_null(std::optional<std::string> const& text)
{
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

} // namespace kestrow
