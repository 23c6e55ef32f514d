#pragma once

#include <string>

namespace kestrow {

// The program terminals start: $KESTROW_SHELL, else $SHELL, else /bin/bash when it can run, else /bin/sh.
// An empty variable counts as unset. Read from the environment on every call.
[[nodiscard]] std::string default_shell();

} // namespace kestrow
