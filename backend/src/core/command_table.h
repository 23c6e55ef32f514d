#pragma once

#include "core/arguments.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kestrow {

class AppHandle;
class ManagedStates;
struct Call;

enum class RunMode : std::uint8_t {
    // Answered from a lane while the page waits.
    Direct,
    // Runs as a task on the task pool; the call is handled at once and answered when the task ends.
    Task,
};

// Which commands must keep the order in which the page sent them.
enum class LanePolicy : std::uint8_t {
    // The five state documents and their maintenance: one lane, so saves land in the order sent.
    Storage,
    // The stored access token: one lane of its own, so its changes land in the order sent and a slow keyring
    // holds up no document.
    AccessToken,
    // Terminal creation: one lane, so ids follow the order of the calls.
    TerminalCreate,
    // Writes and resizes of one terminal: one lane per terminal id. A close is no part of it: it runs beside
    // them and ends the terminal at once, and the writes still queued find it closed.
    Terminal,
    // Reads of one terminal: one lane per terminal id, apart from its writes so a program that does not read
    // its input cannot hold back its output.
    TerminalRead,
    // Commands that change a repository or its files: one lane per project root.
    ProjectChange,
    // Agent and OpenSpec installations: one lane, never two at once.
    Installs,
    // Everything else runs side by side.
    Concurrent,
};

enum class Handle : std::uint8_t {
    App,
    State,
};

struct ArgSpec {
    std::string_view key;
    ArgKind kind;
};

struct CommandContext {
    AppHandle& app;
    ManagedStates const& states;
};

struct CommandEntry;
using CommandAdapter = void (*)(CommandEntry const&, CommandContext const&, Call&);
// Answers the call on the thread that received it and returns true, or returns false and leaves the call
// untouched for its lane.
using InPlaceAnswer = bool (*)(CommandEntry const&, CommandContext const&, Call&);

// One command of the table: its name, how and where it runs, what the shell supplies, the keyed arguments in
// the order they are read, and the adapter that reads them, calls the body and answers.
struct CommandEntry {
    std::string_view name;
    RunMode mode;
    LanePolicy lane;
    std::array<Handle, 3> handle_list {};
    std::uint8_t handle_count = 0;
    std::array<ArgSpec, 3> arg_list {};
    std::uint8_t arg_count = 0;
    CommandAdapter adapter = nullptr;
    // Tried before the lane when the hop to a worker and back would cost more than the answer: a question
    // about a window, which only the thread that owns the windows can answer, or a terminal read that finds
    // nothing waiting.
    InPlaceAnswer in_place = nullptr;

    // This entry with `answer` tried first.
    [[nodiscard]] constexpr CommandEntry answered_in_place(InPlaceAnswer answer) const
    {
        auto entry = *this;
        entry.in_place = answer;
        return entry;
    }

    [[nodiscard]] std::span<Handle const> handles() const { return {handle_list.data(), handle_count}; }
    [[nodiscard]] std::span<ArgSpec const> args() const { return {arg_list.data(), arg_count}; }
};

// A table of commands and the lookup by name. The composition root builds the one the pages call; the core
// knows no feature.
class CommandTable {
public:
    constexpr explicit CommandTable(std::span<CommandEntry const> entries) : m_entries(entries)
    {
        for (auto const& entry : entries) {
            m_shortest_name = std::min(m_shortest_name, entry.name.size());
            m_longest_name = std::max(m_longest_name, entry.name.size());
        }
    }

    [[nodiscard]] std::span<CommandEntry const> entries() const { return m_entries; }

    // The entry whose name equals `name` byte for byte, or null.
    [[nodiscard]] CommandEntry const* find(std::string_view name) const;

private:
    std::span<CommandEntry const> m_entries;
    std::size_t m_shortest_name = SIZE_MAX;
    std::size_t m_longest_name = 0;
};

} // namespace kestrow
