#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrow {

struct ShellProgram {
    std::string program;
    std::vector<std::string> args;
};

// The program terminals start, from the values of KESTROW_SHELL and SHELL (null when unset). KESTROW_SHELL
// wins when it is valid UTF-8 and not blank: its trimmed value, started with no arguments. Otherwise the
// user's login shell (likewise trimmed), else /bin/bash when it can run, else /bin/sh; of these defaults a
// PowerShell gets "-NoLogo".
[[nodiscard]] ShellProgram choose_shell(
    std::optional<std::string_view> kestrow_shell, std::optional<std::string_view> shell);

// choose_shell on the app's environment, read on every call.
[[nodiscard]] ShellProgram terminal_shell();

// The program of terminal_shell().
[[nodiscard]] std::string default_shell();

} // namespace kestrow
