#include "terminal/pty_state.h"

#include <utility>

namespace kestrow::terminal {

namespace {

    using Slots = std::vector<PtyState::Session>;

    // Either the slot's session or not_found_error; folds the lock's error into the same answer.
    std::expected<PtyState::Session, std::string> flatten(
        std::expected<std::expected<PtyState::Session, std::string>, std::string> found)
    {
        if (!found)
            return std::unexpected(std::move(found.error()));
        return std::move(*found);
    }

} // namespace

// Every terminal still open ends here, the programs in it included: each session closes as its slot goes
// away, also when the list's lock was poisoned.
PtyState::~PtyState() = default;

std::expected<TerminalId, std::string> PtyState::add(Session session)
{
    return m_slots.with([&](Slots& slots) {
        slots.push_back(std::move(session));
        return TerminalId(slots.size() - 1);
    });
}

std::expected<PtyState::Session, std::string> PtyState::find(TerminalId id)
{
    return flatten(m_slots.with([id](Slots& slots) -> std::expected<Session, std::string> {
        if (id >= slots.size())
            return std::unexpected(not_found_error);
        return slots[id];
    }));
}

std::expected<PtyState::Session, std::string> PtyState::take(TerminalId id)
{
    return flatten(m_slots.with([id](Slots& slots) -> std::expected<Session, std::string> {
        if (id >= slots.size())
            return std::unexpected(not_found_error);
        return std::exchange(slots[id], nullptr);
    }));
}

} // namespace kestrow::terminal
