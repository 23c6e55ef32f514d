/*
 * Checks the two choices made before a terminal starts: which program to run, with which
 * arguments, and in which folder. The first takes both settings as parameters and is tested from a
 * table; the second also looks at HOME and at real folders, so its test builds these in a
 * temporary place.
 */
#include "terminal/shell_program.h"

#include "support/private_profile.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace kestrow::terminal {
namespace {

    TEST(ShellProgram, ChoosesTheTerminalsProgram)
    {
        struct Case {
            std::optional<std::string_view> kestrow_shell;
            std::optional<std::string_view> shell;
            std::string program;
            std::vector<std::string> args;
        };
        // A usable first setting wins, trimmed and without arguments, even for pwsh; -NoLogo comes
        // with PowerShell taken from the second. Blank text counts as unset, and so does the entry
        // with the byte \xFF, which cannot occur in UTF-8. With neither left, /bin/bash is used.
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

    TEST(ShellProgram, StartsInTheGivenFolderElseHomeElseTheCurrentOne)
    {
        testing::TempDir temp;
        auto work = temp / "work";
        auto home = temp / "home";
        std::filesystem::create_directories(work);
        std::filesystem::create_directories(home);
        testing::write_file(temp / "file", "x");
        testing::PrivateProfile env;
        env.set("HOME", home.string());

        EXPECT_EQ(shell_working_dir(work.string()), work);
        EXPECT_EQ(shell_working_dir((temp / "missing").string()), home);
        EXPECT_EQ(shell_working_dir((temp / "file").string()), home);
        EXPECT_EQ(shell_working_dir(""), home);
        EXPECT_EQ(shell_working_dir(std::nullopt), home);

        // This folder was not created, so HOME is no help either and the result is an empty path,
        // the same as with HOME unset.
        env.set("HOME", (temp / "gone").string());
        EXPECT_EQ(shell_working_dir(std::nullopt), std::filesystem::path());
        env.set("HOME", std::nullopt);
        EXPECT_EQ(shell_working_dir((temp / "missing").string()), std::filesystem::path());
    }

} // namespace
} // namespace kestrow::terminal
