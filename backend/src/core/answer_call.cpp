/*
 * Runs a command's adapter and turns an escaping exception into a rejection that names the
 * command.
 */
#include "core/answer_call.h"

#include <exception>
#include <fmt/format.h>

namespace kestrow {

void answer_call(CommandEntry const& entry, CommandContext const& context, Call& call) noexcept
{
    try {
        entry.adapter(entry, context, call);
    } catch (std::exception const& error) {
        // The body may have answered, or moved the reply away, before it threw; the sink is then
        // gone.
        if (!call.reply.answered())
            call.reply.reject(fmt::format("{} failed: {}", entry.name, error.what()));
    } catch (...) {
        if (!call.reply.answered())
            call.reply.reject(fmt::format("{} failed", entry.name));
    }
}

bool answer_always_in_place(CommandEntry const& entry, CommandContext const& context, Call& call) noexcept
{
    answer_call(entry, context, call);
    return true;
}

} // namespace kestrow
