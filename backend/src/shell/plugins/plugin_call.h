#pragma once

#include "core/arguments.h"
#include "core/call.h"

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace kestrow {

class AppWindow;
class Shell;

// One call of a plugin command from a page, already allowed for the calling window.
struct PluginCall {
    Shell& shell;
    AppWindow& caller;
    std::string_view command;
    nlohmann::json args;
    // The same arguments with their keys in the order the page wrote them, for payloads passed on.
    nlohmann::ordered_json const& ordered_args;
    Reply reply;

    template<class T>
    [[nodiscard]] std::expected<T, std::string> arg(std::string_view key) const
    {
        auto value = ArgTraits<T>::read(find_argument(args, key));
        if (!value)
            return std::unexpected(argument_error(command, key, value.error()));
        return std::move(*value);
    }

    // A number, or `fallback` when the key is absent or null.
    [[nodiscard]] std::expected<double, std::string> number(nlohmann::json const& object,
        std::string_view key, std::optional<double> fallback = std::nullopt) const;
};

using PluginCommand = void (*)(PluginCall& call);

struct PluginEntry {
    std::string_view key;
    PluginCommand run;
};

// The plugin command for a command key ("plugin:window|show"), or null when it is not built.
PluginCommand find_plugin_command(std::string_view key);

// Answers the call with the result of a plugin body.
void answer_plugin(Reply& reply, std::expected<nlohmann::ordered_json, std::string> result);

} // namespace kestrow
