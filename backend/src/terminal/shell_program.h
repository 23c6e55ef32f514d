#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrow::terminal {

struct ShellProgram {
    std::string program;
    std::vector<std::string> args;
};

// The program a terminal runs, from the values of KESTROW_SHELL and SHELL (null when unset). KESTROW_SHELL
// wins when it is valid UTF-8 and not blank: its trimmed value, started with no arguments. Otherwise the
// user's login shell, else /bin/bash, else /bin/sh; of these defaults a PowerShell gets "-NoLogo".
ShellProgram choose_shell(
    std::optional<std::string_view> kestrow_shell, std::optional<std::string_view> shell);

// choose_shell on the app's environment.
ShellProgram shell_from_environment();

// The folder a terminal starts in: `cwd` when it names an existing directory, else HOME when that does,
// else empty (the app's current folder).
std::filesystem::path shell_working_dir(std::optional<std::string> const& cwd);

} // namespace kestrow::terminal
