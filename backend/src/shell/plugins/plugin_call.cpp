/*
 * Holds what the plugin commands share: reading a number, finding a handler by its key and turning
 * a body's result into an answer.
 */
#include "shell/plugins/plugin_call.h"

#include "shell/plugins/plugin_tables.h"

#include <unordered_map>

namespace kestrow {

std::expected<double, std::string> PluginCall::number(
    nlohmann::json const& object, std::string_view key, std::optional<double> fallback) const
{
    auto const* value = find_argument(object, key);
    // The fallback replaces only an absent or null value: a string is an error even with a
    // fallback, and null is an error without one.
    if ((!value || value->is_null()) && fallback)
        return *fallback;
    if (!value || !value->is_number())
        return std::unexpected(argument_error(command, key, "expected a number"));
    return value->get<double>();
}

PluginCommand find_plugin_command(std::string_view key)
{
    // Built on the first lookup and kept. The keys are views of the entries' text, so that text
    // must outlive the table; of two equal keys, emplace keeps the first.
    static auto const table = [] {
        std::unordered_map<std::string_view, PluginCommand> commands;
        for (auto entries : {app_commands(), clipboard_commands(), dialog_commands(), event_commands(),
                 process_commands(), webview_commands(), window_commands()}) {
            for (auto const& entry : entries)
                commands.emplace(entry.key, entry.run);
        }
        return commands;
    }();
    auto found = table.find(key);
    return found == table.end() ? nullptr : found->second;
}

void answer_plugin(Reply& reply, std::expected<nlohmann::ordered_json, std::string> result)
{
    if (result)
        reply.resolve(*result);
    else
        reply.reject(std::move(result.error()));
}

} // namespace kestrow
