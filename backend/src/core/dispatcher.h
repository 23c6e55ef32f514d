#pragma once

#include "core/answer_call.h"
#include "core/call.h"
#include "core/call_order.h"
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
    // Where a call to `command` with `args` keeps its order: the lane it will run in, for a direct command of
    // a lane, else free. With ArgsKnown::Head, a lane named by an argument not among `args` is unknown.
    [[nodiscard]] CallOrder order_of(
        std::string_view command, nlohmann::json const& args, ArgsKnown known) const;

private:
    AppHandle& m_app;
    CommandTable const& m_commands;
    ManagedStates m_states;
    // Declared after the states: the lanes finish their jobs before the states they use go away.
    Lanes m_lanes;
};

} // namespace kestrow
