#pragma once

#include "core/arguments.h"
#include "core/call.h"
#include "terminal/guarded.h"
#include "terminal/pty_session.h"

#include <cstdint>
#include <expected>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kestrow::terminal {

// The answer of a command for a terminal id that was never handed out.
inline constexpr char const* not_found_error = "PTY instance not found";
// The answer of a terminal started for a page that went away meanwhile.
inline constexpr char const* page_gone_error = "the page that asked for the terminal went away";

// The app's terminals. A terminal's id is the index of its slot; slots are only ever added, and a closed
// terminal leaves its slot empty, so an id is never used twice in one run of the app. Each terminal belongs
// to the page that opened it, and ends when that page goes.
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

    // Adds a slot for `session`, opened by `owner`, and answers its id. A session of a page that has gone is
    // refused (page_gone_error) and ends as it goes.
    [[nodiscard]] std::expected<TerminalId, std::string> add(Session session, CallerPage owner = {});
    // The session in slot `id`, null when it was closed; not_found_error past the last slot.
    [[nodiscard]] std::expected<Session, std::string> find(TerminalId id);
    // Like find, and empties the slot.
    [[nodiscard]] std::expected<Session, std::string> take(TerminalId id);
    // The page `owner` went away and can no longer reach its terminals: answers the ids of those still open,
    // for closing, and from now on refuses a terminal the page still had on its way.
    [[nodiscard]] std::vector<TerminalId> end_page(CallerPage owner);

private:
    struct Slot {
        Session session;
        CallerPage owner;
    };
    struct Slots {
        std::vector<Slot> slots;
        // Few: one for each page a window has shown.
        std::set<CallerPage> gone_pages;
    };

    Guarded<Slots> m_slots;
};

} // namespace kestrow::terminal
