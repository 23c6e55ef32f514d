/*
 * Picks the shell for terminals from KESTROW_SHELL, then SHELL, then the system's shells.
 * terminal_shell reads the environment and leaves the decision to choose_shell, which takes the
 * values as parameters and so can be called with any combination of them.
 */
#include "platform/default_shell.h"

#include "base/text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <unistd.h>

namespace kestrow {

namespace {

    // An environment value that names a program: valid UTF-8 and not blank, without its surrounding white
    // space.
    std::optional<std::string> program_name(std::optional<std::string_view> value)
    {
        // utf8_lossy alters invalid bytes, so a difference from the input means the value was not
        // valid UTF-8.
        if (!value || utf8_lossy(*value) != *value)
            return std::nullopt;
        auto trimmed = trim_whitespace(*value);
        if (trimmed.empty())
            return std::nullopt;
        return std::string(trimmed);
    }

    bool is_powershell(std::string name)
    {
        // Lowercases the function's own copy. The unsigned parameter matters because tolower is
        // undefined for negative values.
        std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::tolower(c); });
        return name.find("powershell") != std::string::npos || name.find("pwsh") != std::string::npos;
    }

    std::optional<std::string_view> environment_value(char const* name)
    {
        // The returned view points into the environment, so it has to be used before that variable
        // is changed.
        char const* value = std::getenv(name);
        return value ? std::optional<std::string_view>(value) : std::nullopt;
    }

} // namespace

ShellProgram choose_shell(
    std::optional<std::string_view> kestrow_shell, std::optional<std::string_view> shell)
{
    if (auto chosen = program_name(kestrow_shell))
        return {.program = *chosen};
    // Used only when SHELL is unset or rejected by program_name; a SHELL naming a program that
    // does not exist is still returned.
    auto fallback = ::access("/bin/bash", X_OK) == 0 ? "/bin/bash" : "/bin/sh";
    auto program = program_name(shell).value_or(fallback);
    if (is_powershell(program))
        return {.program = program, .args = {"-NoLogo"}};
    return {.program = program};
}

ShellProgram terminal_shell()
{
    return choose_shell(environment_value("KESTROW_SHELL"), environment_value("SHELL"));
}

std::string default_shell()
{
    return terminal_shell().program;
}

} // namespace kestrow
