/*
 * Checks which shell program and arguments are chosen from two optional settings, with /bin/bash
 * when neither is usable.
 */
#include "platform/default_shell.h"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

    TEST(DefaultShell, ChoosesTheTerminalsProgramAndItsArguments)
    {
        struct Case {
            std::optional<std::string_view> kestrow_shell;
            std::optional<std::string_view> shell;
            std::string program;
            std::vector<std::string> args;
        };
        // The first setting wins once trimmed, unless it is blank or, as with the \xFF byte, not
        // valid UTF-8; then the second is taken. PowerShell gets -NoLogo only when it comes from
        // the second setting, whatever the case of its name; from the first it runs without
        // arguments.
        Case const cases[] = {
            {" /bin/sh ", "/bin/zsh", "/bin/sh", {}},
            {"\t/usr/bin/pwsh\n", std::nullopt, "/usr/bin/pwsh", {}},
            {"   ", "/bin/zsh", "/bin/zsh", {}},
            {"", std::nullopt, "/bin/bash", {}},
            {"/bin/\xFFsh", "/bin/zsh", "/bin/zsh", {}},
            {std::nullopt, "/usr/bin/pwsh", "/usr/bin/pwsh", {"-NoLogo"}},
            {std::nullopt, "/opt/PowerShell/bin/PowerShell", "/opt/PowerShell/bin/PowerShell", {"-NoLogo"}},
            {std::nullopt, " ", "/bin/bash", {}},
            {std::nullopt, std::nullopt, "/bin/bash", {}},
        };
        for (auto const& c : cases) {
            auto chosen = choose_shell(c.kestrow_shell, c.shell);
            EXPECT_EQ(chosen.program, c.program) << c.kestrow_shell.value_or("(unset)");
            EXPECT_EQ(chosen.args, c.args) << c.kestrow_shell.value_or("(unset)");
        }
    }

} // namespace
} // namespace kestrow
