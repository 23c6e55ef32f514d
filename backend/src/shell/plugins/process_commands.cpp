/*
 * Ends or restarts the application at a page's request. Both handlers answer first and only then
 * call the shell, so the reply does not depend on what follows.
 */
#include "shell/plugins/plugin_tables.h"
#include "shell/shell.h"

#include <climits>

namespace kestrow {

namespace {

    void exit(PluginCall& call)
    {
        auto const* code = find_argument(call.args, "code");
        // Compared as long long, so 2147483648 is refused here instead of being narrowed by
        // get<int>() below. A fraction such as 1.5 is refused too; an absent or null code means 0.
        if (code && !code->is_null()
            && !(code->is_number_integer() && code->get<long long>() >= INT_MIN
                && code->get<long long>() <= INT_MAX))
            return call.reply.reject(argument_error(call.command, "code", "expected an exit code (i32)"));
        call.reply.resolve(nullptr);
        call.shell.exit(code && !code->is_null() ? code->get<int>() : 0);
    }

    void restart(PluginCall& call)
    {
        call.reply.resolve(nullptr);
        call.shell.restart(call.shell.executable_path());
    }

    constexpr PluginEntry entries[] = {
        {"plugin:process|exit", exit},
        {"plugin:process|restart", restart},
    };

} // namespace

std::span<PluginEntry const> process_commands()
{
    return entries;
}

} // namespace kestrow
