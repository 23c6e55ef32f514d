#include "terminal/pty_state.h"

#include <utility>

namespace kestrow::terminal {

namespace {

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

std::expected<TerminalId, std::string> PtyState::add(Session session, CallerPage owner)
{
    auto added = m_slots.with([&](Slots& all) -> std::expected<TerminalId, std::string> {
        if (all.gone_pages.contains(owner))
            return std::unexpected(page_gone_error);
        all.slots.push_back({std::exchange(session, nullptr), owner});
        return TerminalId(all.slots.size() - 1);
    });
    // A refused session, still held here, closes as this returns: outside the lock.
    if (!added)
        return std::unexpected(std::move(added.error()));
    return std::move(*added);
}

std::expected<PtyState::Session, std::string> PtyState::find(TerminalId id)
{
    return flatten(m_slots.with([id](Slots& all) -> std::expected<Session, std::string> {
        if (id >= all.slots.size())
            return std::unexpected(not_found_error);
        return all.slots[id].session;
    }));
}

std::expected<PtyState::Session, std::string> PtyState::take(TerminalId id)
{
    return flatten(m_slots.with([id](Slots& all) -> std::expected<Session, std::string> {
        if (id >= all.slots.size())
            return std::unexpected(not_found_error);
        return std::exchange(all.slots[id].session, nullptr);
    }));
}

std::vector<TerminalId> PtyState::end_page(CallerPage owner)
{
    auto open = m_slots.with([owner](Slots& all) {
        all.gone_pages.insert(owner);
        std::vector<TerminalId> ids;
        for (TerminalId id = 0; id < all.slots.size(); ++id) {
            if (all.slots[id].session && all.slots[id].owner == owner)
                ids.push_back(id);
        }
        return ids;
    });
    return open ? std::move(*open) : std::vector<TerminalId>();
}

} // namespace kestrow::terminal
