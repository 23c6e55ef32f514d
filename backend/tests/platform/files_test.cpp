/*
 * Checks the file helpers on real files: replacing a file, writing while keeping its mode, reading
 * only regular files, and creating private folders. Besides the content, the tests look at the
 * mode bits and count the folder's entries, so a leftover temporary file would be noticed. Tests
 * that change the umask put it back, since it belongs to the whole process.
 */
#include "platform/files.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kestrow {
namespace {

    using testing::TempDir;

    unsigned mode_of(std::filesystem::path const& path)
    {
        // lstat looks at a link itself, not at its target. The mask keeps the permission, setuid,
        // setgid and sticky bits and drops the file type.
        struct stat info { };
        ::lstat(path.c_str(), &info);
        return info.st_mode & 07777;
    }

    std::size_t entries_in(std::filesystem::path const& dir)
    {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));
    }

    TEST(Files, ReplaceWritesAPrivateFileAndLeavesNothingBeside)
    {
        TempDir temp;
        auto path = temp / "doc.json";
        // With a mask of 0 no permission bit is taken away from what the code asks for.
        auto old_mask = ::umask(0);
        ASSERT_TRUE(replace_file(path, "first, longer text"));
        ::umask(old_mask);
        // The second text is shorter than the first, so any old bytes left at the end would show.
        ASSERT_TRUE(replace_file(path, "second"));
        EXPECT_EQ(testing::read_file(path), "second");
        EXPECT_EQ(mode_of(path), 0600u);
        EXPECT_EQ(entries_in(temp.path()), 1u);
    }

    TEST(Files, ReplaceFollowsALinkToItsTarget)
    {
        TempDir temp;
        testing::write_file(temp / "real.json", "old");
        std::filesystem::create_symlink(temp / "real.json", temp / "link.json");
        ASSERT_TRUE(replace_file(temp / "link.json", "new"));
        // The link must still be a link: replacing it by name would leave a regular file here and
        // the old text in real.json.
        EXPECT_TRUE(std::filesystem::is_symlink(temp / "link.json"));
        EXPECT_EQ(testing::read_file(temp / "real.json"), "new");
    }

    TEST(Files, AnythingButARegularFileIsRefusedWithoutWaiting)
    {
        TempDir temp;
        std::filesystem::create_directory(temp / "folder");
        // Opening a fifo for reading normally waits for a writer, and there is none, so a plain
        // open would hang the test.
        ASSERT_EQ(::mkfifo((temp / "fifo").c_str(), 0600), 0);
        struct Case {
            std::string name;
            std::string error;
        };
        // Reading and replacing must refuse each of the two with the same text.
        for (auto const& [name, error] :
            {Case {"folder", "Is a directory (os error 21)"}, Case {"fifo", "Not a regular file"}}) {
            SCOPED_TRACE(name);
            auto read = read_regular_file(temp / name);
            ASSERT_FALSE(read);
            EXPECT_EQ(read.error(), error);
            auto written = replace_file(temp / name, "text");
            ASSERT_FALSE(written);
            EXPECT_EQ(written.error(), error);
        }
        // The refused write has neither replaced the fifo nor left a file beside it.
        EXPECT_TRUE(std::filesystem::is_fifo(temp / "fifo"));
        EXPECT_EQ(entries_in(temp.path()), 2u);
    }

    TEST(Files, WriteKeepingModeKeepsPermissionsAndRefusesLinks)
    {
        TempDir temp;
        testing::write_file(temp / "run.sh", "old");
        ::chmod((temp / "run.sh").c_str(), 0750);
        ASSERT_TRUE(write_keeping_mode(temp / "run.sh", "new"));
        EXPECT_EQ(testing::read_file(temp / "run.sh"), "new");
        EXPECT_EQ(mode_of(temp / "run.sh"), 0750u);

        // A new file starts from 0666; a mask of 027 takes away group write and all rights of
        // others, which leaves 0640.
        auto old_mask = ::umask(027);
        auto created = write_keeping_mode(temp / "new.txt", "fresh");
        ::umask(old_mask);
        ASSERT_TRUE(created) << created.error();
        EXPECT_EQ(testing::read_file(temp / "new.txt"), "fresh");
        EXPECT_EQ(mode_of(temp / "new.txt"), 0640u);

        // Unlike replace_file, this write does not follow a link, and the target keeps its text.
        std::filesystem::create_symlink(temp / "run.sh", temp / "link.sh");
        auto through_link = write_keeping_mode(temp / "link.sh", "x");
        ASSERT_FALSE(through_link);
        EXPECT_EQ(through_link.error(), "Not a regular file");
        EXPECT_EQ(testing::read_file(temp / "run.sh"), "new");
        // These are run.sh, new.txt and link.sh.
        EXPECT_EQ(entries_in(temp.path()), 3u);
    }

    TEST(Files, MissingFileReadsAsNothing)
    {
        TempDir temp;
        // Even the parent folder is missing, and that is still a success with no content rather
        // than an error.
        auto read = read_regular_file(temp / "absent" / "doc.json");
        ASSERT_TRUE(read);
        EXPECT_FALSE(*read);
    }

    TEST(Files, PrivateDirsAreCreatedWithEveryMissingParent)
    {
        TempDir temp;
        ASSERT_TRUE(create_private_dirs(temp / "a" / "b" / "c"));
        // The parents made on the way are as private as the last folder.
        EXPECT_EQ(mode_of(temp / "a"), 0700u);
        EXPECT_EQ(mode_of(temp / "a" / "b" / "c"), 0700u);
        // Folders that already exist are a success, so the call can be repeated.
        EXPECT_TRUE(create_private_dirs(temp / "a" / "b" / "c"));

        // A file in the middle of the path cannot be passed through, so the system's error comes
        // back.
        testing::write_file(temp / "file", "");
        auto blocked = create_private_dirs(temp / "file" / "sub");
        ASSERT_FALSE(blocked);
        EXPECT_EQ(blocked.error(), "Not a directory (os error 20)");
    }

} // namespace
} // namespace kestrow
