#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace kestrow {

// The long-lived state objects that command bodies work on, one per type (the terminal list, the pending
// update). Filled once at start-up, read concurrently afterwards.
class ManagedStates {
public:
    // Returns false when a state of this type is managed already; the first one stays.
    template<class State>
    bool manage(std::shared_ptr<State> state)
    {
        return m_states.emplace(std::type_index(typeid(State)), std::move(state)).second;
    }

    template<class State>
    [[nodiscard]] State* find() const
    {
        auto found = m_states.find(std::type_index(typeid(State)));
        return found == m_states.end() ? nullptr : static_cast<State*>(found->second.get());
    }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_states;
};

} // namespace kestrow
