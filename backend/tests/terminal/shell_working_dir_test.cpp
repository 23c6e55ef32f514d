/*
 * Checks which folder a shell is to start in: the given path when it is a folder, else HOME when
 * that is one, else an empty path. One test sets up two folders and a plain file, then changes
 * HOME to reach each fallback.
 */
#include "terminal/shell_working_dir.h"

#include "support/private_profile.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace kestrow::terminal {
namespace {

    TEST(ShellWorkingDir, IsTheGivenFolderElseHomeElseTheCurrentOne)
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

        // A HOME that names a missing folder counts the same as an unset one: both give the empty
        // path.
        env.set("HOME", (temp / "gone").string());
        EXPECT_EQ(shell_working_dir(std::nullopt), std::filesystem::path());
        env.set("HOME", std::nullopt);
        EXPECT_EQ(shell_working_dir((temp / "missing").string()), std::filesystem::path());
    }

} // namespace
} // namespace kestrow::terminal
