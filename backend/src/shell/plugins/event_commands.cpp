/*
 * Lets a page listen for events, stop listening and send events of its own. Listeners are kept by
 * the calling window, while sending goes through the shell, with a target or without one. An event
 * name passes event_name before it reaches either, and a bad argument rejects the call before
 * anything is changed or sent.
 */
#include "shell/plugins/plugin_tables.h"
#include "shell/shell.h"

namespace kestrow {

namespace {

    // Event names are letters, digits and "-", "/", ":", "_".
    std::expected<std::string, std::string> event_name(PluginCall& call)
    {
        auto name = call.arg<std::string>("event");
        if (!name)
            return name;
        bool valid = !name->empty();
        // An empty name starts out invalid and stays so, since the loop can only turn the result
        // to false. The cast matters because std::isalnum is undefined for a negative char, which
        // a byte of UTF-8 text may be.
        for (char c : *name)
            valid = valid
                && (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '/' || c == ':'
                    || c == '_');
        if (!valid)
            return std::unexpected(argument_error(
                call.command, "event", "event names hold only letters, digits and the characters -/:_"));
        return name;
    }

    nlohmann::ordered_json payload_of(PluginCall& call)
    {
        // Taken from ordered_args, not args, so that the payload's keys keep the page's order. A
        // missing payload is sent as null.
        auto found = call.ordered_args.find("payload");
        return found == call.ordered_args.end() ? nlohmann::ordered_json(nullptr) : *found;
    }

    void listen(PluginCall& call)
    {
        auto name = event_name(call);
        if (!name)
            return call.reply.reject(name.error());
        call.reply.resolve(call.caller.add_listener(std::move(*name)));
    }

    void unlisten(PluginCall& call)
    {
        auto id = call.arg<TerminalId>("eventId");
        if (!id)
            return call.reply.reject(id.error());
        call.caller.remove_listener(*id);
        call.reply.resolve(nullptr);
    }

    void emit(PluginCall& call)
    {
        auto name = event_name(call);
        if (!name)
            return call.reply.reject(name.error());
        call.shell.emit(*name, payload_of(call), std::nullopt);
        call.reply.resolve(nullptr);
    }

    void emit_to(PluginCall& call)
    {
        // The target is read before the name, so a call with both wrong is rejected for its
        // target.
        auto target = call.arg<std::string>("target");
        if (!target)
            return call.reply.reject(target.error());
        auto name = event_name(call);
        if (!name)
            return call.reply.reject(name.error());
        call.shell.emit(*name, payload_of(call), *target);
        call.reply.resolve(nullptr);
    }

    constexpr PluginEntry entries[] = {
        {"plugin:event|listen", listen},
        {"plugin:event|unlisten", unlisten},
        {"plugin:event|emit", emit},
        {"plugin:event|emit_to", emit_to},
    };

} // namespace

std::span<PluginEntry const> event_commands()
{
    return entries;
}

} // namespace kestrow
