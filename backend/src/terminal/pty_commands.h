#pragma once

#include "core/arguments.h"
#include "core/command_table.h"
#include "terminal/pty_state.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

// The terminal commands of the pages. A terminal's output is never pushed: the page polls pty_read.
namespace kestrow::terminal {

// Starts the terminal's shell in a new pseudo terminal of 24 rows and 80 columns and answers its id. The
// terminal belongs to `page`, and ends when that page goes.
std::expected<TerminalId, std::string> pty_create(
    PtyState& state, std::optional<std::string> cwd, CallerPage page = {});
std::expected<void, std::string> pty_write(PtyState& state, TerminalId id, std::string data);
// What the terminal printed since the last read, in order: all of it, or with `max_bytes` at most that many
// bytes of text ended at a character's end (at least one character), the rest kept for the next read; an
// empty string for a closed terminal. The page bounds every read, since it parses an answer whole before it
// does anything else, and asks a terminal that is not on screen for little; the program is then held back
// once about two such reads wait.
std::expected<std::string, std::string> pty_read(
    PtyState& state, TerminalId id, std::optional<std::uint32_t> max_bytes = std::nullopt);
// The in-place answer of pty_read: the page polls every terminal ten times a second and most polls find
// nothing, so a read of a closed terminal or of one with no output waiting is answered "" where it arrives.
// Output, an unknown id or a refused argument go to the read's lane.
bool answer_idle_read(CommandEntry const& entry, CommandContext const& context, Call& call);
std::expected<void, std::string> pty_resize(
    PtyState& state, TerminalId id, std::uint16_t rows, std::uint16_t cols);
// Whether a program other than the shell runs in the terminal (see PtySession::runs_program); false for a
// closed terminal, where nothing runs any more.
std::expected<bool, std::string> pty_is_running_program(PtyState& state, TerminalId id);
// Ends the terminal and everything running in it. Closing an unknown or closed id succeeds.
std::expected<void, std::string> pty_close(PtyState& state, TerminalId id);

} // namespace kestrow::terminal
