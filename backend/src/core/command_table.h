#pragma once

#include "core/arguments.h"

#include <array>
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
    // Terminal creation: one lane, so ids follow the order of the calls.
    TerminalCreate,
    // Writes, resizes and closes of one terminal: one lane per terminal id.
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

// One command of the table: its name, how and where it runs, what the shell supplies, the keyed arguments in
// the order they are read, and the adapter that reads them, calls the body and answers.
struct CommandEntry {
    std::string_view name;
    RunMode mode;
    LanePolicy lane;
    std::array<Handle, 2> handle_list {};
    std::uint8_t handle_count = 0;
    std::array<ArgSpec, 3> arg_list {};
    std::uint8_t arg_count = 0;
    CommandAdapter adapter = nullptr;

    [[nodiscard]] std::span<Handle const> handles() const { return {handle_list.data(), handle_count}; }
    [[nodiscard]] std::span<ArgSpec const> args() const { return {arg_list.data(), arg_count}; }
};

// The table of every command the pages may call.
std::span<CommandEntry const> command_table();

// The entry whose name equals `name` byte for byte, or null.
CommandEntry const* find_command(std::string_view name);

} // namespace kestrow
