/*
 * Carries out the terminal commands on the sessions that PtyState holds by id. A lookup ends in an
 * error, an emptied slot or an open session, and the commands differ in how they take the emptied
 * slot: writing and resizing refuse it, while reading, the program check and closing accept it.
 * answer_idle_read settles a read on its own when no output waits.
 */
#include "terminal/pty_commands.h"

#include "core/call.h"
#include "core/managed_states.h"
#include "platform/default_shell.h"
#include "terminal/shell_working_dir.h"

#include <limits>

namespace kestrow::terminal {

namespace {

    PtyLaunch shell_launch(std::optional<std::string> const& cwd)
    {
        auto shell = terminal_shell();
        // The size of 24 by 80 is where the terminal starts, and pty_resize changes it later.
        return PtyLaunch {
            .program = std::move(shell.program),
            .args = std::move(shell.args),
            .environment = {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}, {"FORCE_COLOR", "1"}},
            .working_dir = shell_working_dir(cwd),
            .size = {.rows = 24, .cols = 80},
        };
    }

    // The open session of `id`: not_found_error past the last slot, closed_error for an emptied one.
    std::expected<PtyState::Session, std::string> open_session(PtyState& state, TerminalId id)
    {
        auto session = state.find(id);
        // Turning the emptied slot into an error here lets callers use the session without a null
        // check of their own.
        if (session && !*session)
            return std::unexpected(closed_error);
        return session;
    }

} // namespace

std::expected<TerminalId, std::string> pty_create(
    PtyState& state, std::optional<std::string> cwd, CallerPage page)
{
    auto session = PtySession::start(shell_launch(cwd));
    if (!session)
        return std::unexpected(std::move(session.error()));
    // The session is added only once it has started, so a failed start leaves no entry in the
    // state.
    return state.add(std::move(*session), page);
}

std::expected<void, std::string> pty_write(PtyState& state, TerminalId id, std::string data)
{
    auto session = open_session(state, id);
    if (!session)
        return std::unexpected(std::move(session.error()));
    return (*session)->write(data);
}

std::expected<std::string, std::string> pty_read(
    PtyState& state, TerminalId id, std::optional<std::uint32_t> max_bytes)
{
    auto session = state.find(id);
    if (!session)
        return std::unexpected(std::move(session.error()));
    // A read on an emptied slot answers no output and no error, so one that arrives after the
    // close ends quietly.
    if (!*session)
        return std::string();
    return (*session)->read(max_bytes ? *max_bytes : std::numeric_limits<std::size_t>::max());
}

// Answers true when the call has been replied to here, and false when it still needs its reply
// from the ordinary path.
bool answer_idle_read(CommandEntry const&, CommandContext const& context, Call& call)
{
    auto* state = context.states.find<PtyState>();
    auto id = ArgTraits<TerminalId>::read(find_argument(call.args, "id"));
    // A refused limit is refused by the lane, as with output waiting.
    auto limit = ArgTraits<std::optional<std::uint32_t>>::read(find_argument(call.args, "maxBytes"));
    if (!state || !id || !limit)
        return false;
    auto session = state->find(*id);
    // An unknown id or waiting output goes to the ordinary path. An emptied slot or an open
    // session with nothing to read falls through to the empty text, the same answer pty_read
    // gives.
    if (!session || (*session && !(*session)->read_if_empty()))
        return false;
    call.reply.resolve_text("");
    return true;
}

std::expected<void, std::string> pty_resize(
    PtyState& state, TerminalId id, std::uint16_t rows, std::uint16_t cols)
{
    auto session = open_session(state, id);
    if (!session)
        return std::unexpected(std::move(session.error()));
    return (*session)->resize({.rows = rows, .cols = cols});
}

std::expected<bool, std::string> pty_is_running_program(PtyState& state, TerminalId id)
{
    auto session = state.find(id);
    if (!session)
        return std::unexpected(std::move(session.error()));
    // The null check has to come first: an emptied slot runs nothing and answers false.
    return *session && (*session)->runs_program();
}

std::expected<void, std::string> pty_close(PtyState& state, TerminalId id)
{
    auto session = state.take(id);
    if (!session) {
        // Closing an id that is not found counts as done, so the caller need not know whether the
        // terminal exists; other errors are passed on.
        if (session.error() == not_found_error)
            return {};
        return std::unexpected(std::move(session.error()));
    }
    // Null when the slot was already emptied, which leaves nothing to close.
    if (*session)
        (*session)->close();
    return {};
}

} // namespace kestrow::terminal
