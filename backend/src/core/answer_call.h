#pragma once

#include "core/call.h"
#include "core/command_table.h"

namespace kestrow {

// Runs the entry's adapter on this thread; an exception that escapes the body becomes the call's error reply.
void answer_call(CommandEntry const& entry, CommandContext const& context, Call& call) noexcept;

// The in-place answer of a command that always runs where its call arrives.
bool answer_always_in_place(CommandEntry const& entry, CommandContext const& context, Call& call) noexcept;

} // namespace kestrow
