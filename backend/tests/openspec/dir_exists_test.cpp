/*
 * Checks that a path counts as existing only when it leads to a directory, using a temporary
 * folder with a directory, a file and links.
 */
#include "openspec/dir_exists.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace kestrow::openspec {
namespace {

    using namespace std::string_literals;

    TEST(DirExists, IsTrueOnlyForAnExistingDirectoryLinksFollowed)
    {
        testing::TempDir temp;
        std::filesystem::create_directories(temp / "dir");
        testing::write_file(temp / "file", "x");
        std::filesystem::create_directory_symlink(temp / "dir", temp / "link-to-dir");
        // The target is never created, so following this link must fail.
        std::filesystem::create_directory_symlink(temp / "gone", temp / "dangling");
        struct Case {
            std::string path;
            bool exists;
        };
        // "file/x" goes through something that is not a directory. The last path has a NUL after
        // an existing directory; a C call would stop reading there and find "dir", so the answer
        // must be false.
        Case const cases[] = {
            {(temp / "dir").string(), true},
            {(temp / "link-to-dir").string(), true},
            {(temp / "file").string(), false},
            {(temp / "missing").string(), false},
            {(temp / "file/x").string(), false},
            {(temp / "dangling").string(), false},
            {"", false},
            {(temp / "dir").string() + "\0/x"s, false},
        };
        for (auto const& c : cases)
            EXPECT_EQ(dir_exists(c.path), c.exists) << ::testing::PrintToString(c.path);
    }

} // namespace
} // namespace kestrow::openspec
