#pragma once

#include "core/answer_call.h"
#include "core/call.h"
#include "core/command_table.h"
#include "core/lanes.h"
#include "core/managed_states.h"

#include <string>
#include <string_view>

namespace kestrow {

class AppHandle;

// The text a call to a name outside the command table is rejected with.
std::string unknown_command_error(std::string_view name);

// Everything that answers commands: the command table, the managed states and the lanes the bodies run on.
// The desktop app and the command driver each own one.
class Backend {
public:
    Backend(AppHandle& app, CommandTable const& commands);
    Backend(Backend const&) = delete;
    Backend& operator=(Backend const&) = delete;

    ManagedStates& states() { return m_states; }

    // Takes the call over and returns true when its name is a command: the call is then answered from a lane
    // or a task, or on the calling thread when its entry answers it in place or its project root is refused
    // (longer than any path can be). Returns false and leaves the call untouched otherwise.
    bool dispatch(Call& call);
    // Whether calls to `command` run one after another in a lane, in the order they were given.
    [[nodiscard]] bool keeps_order(std::string_view command) const;

private:
    AppHandle& m_app;
    CommandTable const& m_commands;
    ManagedStates m_states;
    // Declared after the states: the lanes finish their jobs before the states they use go away.
    Lanes m_lanes;
};

} // namespace kestrow
