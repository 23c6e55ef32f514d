#pragma once

#include "core/command_table.h"

namespace kestrow {

// The table of every command the pages may call.
CommandTable const& command_table();

} // namespace kestrow
