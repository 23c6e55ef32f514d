/*
 * Answers a page's requests for the application's package name, its version and its identifier.
 * The handlers read no arguments and cannot reject: each resolves the call at once with a value
 * from the shell's context.
 */
#include "shell/plugins/plugin_tables.h"
#include "shell/shell.h"

namespace kestrow {

namespace {

    void name(PluginCall& call)
    {
        call.reply.resolve(call.shell.context().package.name);
    }

    void version(PluginCall& call)
    {
        call.reply.resolve(call.shell.context().package.version);
    }

    void identifier(PluginCall& call)
    {
        call.reply.resolve(call.shell.context().identity.identifier);
    }

    constexpr PluginEntry entries[] = {
        {"plugin:app|name", name},
        {"plugin:app|version", version},
        {"plugin:app|identifier", identifier},
    };

} // namespace

std::span<PluginEntry const> app_commands()
{
    return entries;
}

} // namespace kestrow
