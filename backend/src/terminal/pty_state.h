#pragma once

#include "core/arguments.h"
#include "terminal/guarded.h"
#include "terminal/pty_session.h"

#include <expected>
#include <memory>
#include <string>
#include <vector>

namespace kestrow::terminal {

// The answer of a command for a terminal id that was never handed out.
inline constexpr char const* not_found_error = "PTY instance not found";

// The app's terminals. A terminal's id is the index of its slot; slots are only ever added, and a closed
// terminal leaves its slot empty, so an id is never used twice in one run of the app.
//
// The list's lock is held only to look a slot up or change it, never while a terminal is written, read or
// closed: one terminal can never hold up another. The sessions still open when the state goes away (at app
// exit) are closed with it.
class PtyState {
public:
    using Session = std::shared_ptr<PtySession>;

    PtyState() = default;
    PtyState(PtyState const&) = delete;
    PtyState& operator=(PtyState const&) = delete;
    ~PtyState();

    // Adds a slot for `session` and answers its id.
    [[nodiscard]] std::expected<TerminalId, std::string> add(Session session);
    // The session in slot `id`, null when it was closed; not_found_error past the last slot.
    [[nodiscard]] std::expected<Session, std::string> find(TerminalId id);
    // Like find, and empties the slot.
    [[nodiscard]] std::expected<Session, std::string> take(TerminalId id);

private:
    Guarded<std::vector<Session>> m_slots;
};

} // namespace kestrow::terminal
