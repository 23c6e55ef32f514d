/*
 * Runs the tree walk and the snapshot walk over real folders and compares what they list, covering
 * order, ignored names, links, odd bytes, limits, times and folders that vanish midway. Two
 * helpers flatten the results into strings: the tree keeps the order it was answered in, while the
 * snapshot is sorted first. Most layouts go through both walks, which shows where they differ: the
 * tree lists folders and links, the snapshot leaves them out.
 */
#include "project/file_snapshot.h"
#include "project/file_tree.h"

#include "support/outcome.h"
#include "support/temp_dir.h"

#include <atomic>
#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace kestrow {
namespace {

    using testing::TempDir;
    namespace fs = std::filesystem;

    // The tree as "path" for folders and links and "path:size" for files.
    std::vector<std::string> tree_of(fs::path const& root)
    {
        auto tree = project_file_tree(root.string());
        EXPECT_TRUE(tree) << tree.error();
        std::vector<std::string> lines;
        // A failed walk is already recorded above; the empty list lets the helper return, so the
        // caller's comparison fails as well instead of reading a missing value.
        for (auto const& entry : tree.value_or(std::vector<FileTreeEntry> {})) {
            // A folder must not carry a size. Links have neither mark, so they come out as the
            // bare path.
            EXPECT_FALSE(entry.is_dir && entry.size) << entry.path;
            lines.push_back(entry.path + (entry.is_dir ? "/" : "")
                + (entry.size ? ":" + std::to_string(*entry.size) : ""));
        }
        return lines;
    }

    std::vector<std::string> snapshot_paths(fs::path const& root)
    {
        auto snapshot = project_file_snapshot(root.string());
        EXPECT_TRUE(snapshot) << snapshot.error();
        std::vector<std::string> paths;
        for (auto const& entry : snapshot.value_or(std::vector<FileSnapshotEntry> {}))
            paths.push_back(entry.path);
        // Sorting keeps the callers independent of the snapshot's own order, which these tests do
        // not fix.
        std::ranges::sort(paths);
        return paths;
    }

    TEST(FileTree, ListsFoldersFirstByNameBytesEachFollowedByItsContents)
    {
        TempDir temp;
        auto root = temp / "project";
        testing::write_file(root / "b.txt", "bb");
        testing::write_file(root / "A.txt", "a");
        testing::write_file(root / "src" / "main.ts", "main");
        testing::write_file(root / "src" / "a.txt", "");
        // These names tell byte order from other orders: "Zeta" comes before "a" because Z is 0x5A
        // and a is 0x61, and "a.txt" before "alpha" because the dot is 0x2E and l is 0x6C.
        testing::write_file(root / "src" / "a", "");
        testing::write_file(root / "src" / "Zeta", "");
        testing::write_file(root / "src" / "alpha", "");
        testing::write_file(root / "lib" / "deep" / "x.ts", "x");
        testing::write_file(root / "lib" / "z.ts", "z");
        fs::create_directories(root / "lib" / "empty");

        // The folders-first rule holds at each level, and a folder's contents follow it directly.
        // So lib/z.ts stands after lib/empty/ but before src/, and the top-level files come last
        // although "A.txt" sorts before "lib".
        EXPECT_EQ(tree_of(root),
            (std::vector<std::string> {
                "lib/",
                "lib/deep/",
                "lib/deep/x.ts:1",
                "lib/empty/",
                "lib/z.ts:1",
                "src/",
                "src/Zeta:0",
                "src/a:0",
                "src/a.txt:0",
                "src/alpha:0",
                "src/main.ts:4",
                "A.txt:1",
                "b.txt:2",
            }));
        // Only files remain: of the 13 tree entries the four folders drop out, and lib/empty
        // leaves no trace.
        EXPECT_EQ(snapshot_paths(root),
            (std::vector<std::string> {"A.txt", "b.txt", "lib/deep/x.ts", "lib/z.ts", "src/Zeta", "src/a",
                "src/a.txt", "src/alpha", "src/main.ts"}));
    }

    TEST(FileWalks, LeaveOutIgnoredFoldersAndNeverFollowLinks)
    {
        TempDir temp;
        // The project's own folder is called build: only folders inside it are judged by name.
        auto root = temp / "build";
        for (auto name : {"node_modules", ".git", "dist", "build", ".next", "out", "target", ".turbo"})
            testing::write_file(root / name / "inside.txt", "hidden");
        // The ignored names match by exact case, so this folder is kept.
        testing::write_file(root / "Build" / "kept.txt", "k");
        // An ignored name counts for folders only; a file called out is listed.
        testing::write_file(root / "src" / "out", "a file named out");
        // The reverse of the case above: .DS_Store is left out as a file, yet a folder of that
        // name is entered.
        testing::write_file(root / "src" / ".DS_Store", "x");
        testing::write_file(root / ".DS_Store" / "kept.txt", "k");
        testing::write_file(temp / "elsewhere" / "target.txt", "t");
        fs::create_directory_symlink(temp / "elsewhere", root / "linked");
        fs::create_symlink("src/out", root / "file-link");
        ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);

        // The FIFO is neither folder nor link, so it is listed like a file, with size 0. Both
        // links appear without a size, and nothing below "linked" is listed, which shows that the
        // walk did not enter it.
        EXPECT_EQ(tree_of(root),
            (std::vector<std::string> {
                ".DS_Store/",
                ".DS_Store/kept.txt:1",
                "Build/",
                "Build/kept.txt:1",
                "src/",
                "src/out:16",
                "fifo:0",
                "file-link",
                "linked",
            }));
        EXPECT_EQ(snapshot_paths(root),
            (std::vector<std::string> {".DS_Store/kept.txt", "Build/kept.txt", "fifo", "src/out"}));
    }

    // Names are bytes to the system: both walks enter a folder whose name is no UTF-8 and list what is in
    // it, each ill-formed byte replaced in the paths they answer.
    TEST(FileWalks, ReplaceIllFormedBytesInNamesButStillEnterTheirFolders)
    {
        TempDir temp;
        auto root = temp / "project";
        testing::write_file(root / "d\xFF" / "caf\xE9.txt", "abc");
        testing::write_file(root / "\xC3\xA9t\xC3\xA9.txt", "");
        // The size of 3 shows that the file was looked up by its real bytes, since no file exists
        // under the replaced name. The well-formed name passes through unchanged.
        EXPECT_EQ(tree_of(root),
            (std::vector<std::string> {
                "d\xEF\xBF\xBD/", "d\xEF\xBF\xBD/caf\xEF\xBF\xBD.txt:3", "\xC3\xA9t\xC3\xA9.txt:0"}));
        EXPECT_EQ(snapshot_paths(root),
            (std::vector<std::string> {"d\xEF\xBF\xBD/caf\xEF\xBF\xBD.txt", "\xC3\xA9t\xC3\xA9.txt"}));
    }

    TEST(FileWalks, StopAtTheirLimitsInWalkOrder)
    {
        TempDir temp;
        auto root = temp / "project";
        // 21 folders of 1,000 files: 21,021 tree entries and 21,000 files.
        for (int folder = 0; folder < 21; ++folder) {
            // The zero padding makes byte order equal number order, which the expected last path
            // below depends on.
            auto dir = root / fmt::format("d{:02}", folder);
            fs::create_directories(dir);
            for (int file = 0; file < 1000; ++file)
                ::close(::open(
                    (dir / fmt::format("f{:04}", file)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
        }
        auto tree = project_file_tree(root.string());
        ASSERT_TRUE(tree);
        ASSERT_EQ(tree->size(), 10'000u);
        // Folders d00 to d08 take 9 x 1,001 = 9,009 entries. The remaining 991 are d09 itself and
        // 990 files, f0000 to f0989.
        EXPECT_EQ(tree->back().path, "d09/f0989") << "ten folders of 1,001 entries, less the last 10";
        auto snapshot = project_file_snapshot(root.string());
        ASSERT_TRUE(snapshot);
        // The snapshot's limit counts files, so 20,000 of the 21,000 are kept. Only the number is
        // checked, not which ones.
        EXPECT_EQ(snapshot->size(), 20'000u);
    }

    TEST(FileSnapshot, GivesSizeAndWriteTimeInMillisecondsAndZeroBefore1970)
    {
        TempDir temp;
        auto root = temp / "project";
        testing::write_file(root / "recent.txt", "12345");
        testing::write_file(root / "ancient.txt", "");
        // The first element is the access time, which UTIME_OMIT leaves alone; the second is the
        // write time.
        timespec recent[2] = {{0, UTIME_OMIT}, {1'700'000'000, 123'456'789}};
        // Half a second after the start of the last day before 1970, so the time is negative and
        // must be answered as 0.
        timespec ancient[2] = {{0, UTIME_OMIT}, {-86'400, 500'000'000}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (root / "recent.txt").c_str(), recent, 0), 0);
        ASSERT_EQ(::utimensat(AT_FDCWD, (root / "ancient.txt").c_str(), ancient, 0), 0);

        auto snapshot = project_file_snapshot(root.string());
        ASSERT_TRUE(snapshot);
        std::ranges::sort(*snapshot, {}, &FileSnapshotEntry::path);
        ASSERT_EQ(snapshot->size(), 2u);
        // 1,700,000,000 s and 123,456,789 ns give 1700000000123 ms: the rest below a millisecond
        // is cut off. Comparing the JSON also fixes the field names and their order.
        EXPECT_EQ(nlohmann::ordered_json(*snapshot).dump(),
            R"([{"path":"ancient.txt","size":0,"modifiedMs":0},)"
            R"({"path":"recent.txt","size":5,"modifiedMs":1700000000123}])");
    }

    TEST(FileWalks, PassOverFoldersThatVanishButFailOnAnUnreadableRoot)
    {
        TempDir temp;
        auto root = temp / "project";
        testing::write_file(root / "kept.txt", "k");
        // A build that keeps creating and deleting its temporary folders while the walks run.
        std::atomic<bool> done = false;
        std::thread churn([&] {
            for (int round = 0; !done; ++round) {
                // The overloads that take an error code do not throw; an exception leaving the
                // thread's function would end the whole test program.
                std::error_code ignored;
                auto dir = root / fmt::format("tmp{}", round % 4);
                fs::create_directories(dir / "a" / "b", ignored);
                testing::write_file(dir / "a" / "b" / "file", "x");
                fs::remove_all(dir, ignored);
            }
        });
        for (int walk = 0; walk < 200; ++walk) {
            auto tree = project_file_tree(root.string());
            auto snapshot = project_file_snapshot(root.string());
            // These are EXPECT checks with a break, not ASSERT: an early return would destroy a
            // thread that is still joinable, and that terminates the program.
            EXPECT_TRUE(tree) << tree.error();
            EXPECT_TRUE(snapshot) << snapshot.error();
            if (!tree || !snapshot)
                break;
        }
        // Must be set before the join, or the thread would loop on and the join would not return.
        done = true;
        churn.join();

        auto missing = "error: No such file or directory (os error 2)";
        // A missing root is an error, unlike a folder that disappears below it. The walks are
        // called directly first, then through the function that takes the root as text.
        EXPECT_EQ(testing::outcome(walk_file_tree(temp / "missing")), missing);
        EXPECT_EQ(testing::outcome(walk_file_snapshot(temp / "missing")), missing);
        EXPECT_EQ(testing::outcome(project_file_tree((temp / "missing").string())), missing);
        testing::write_file(temp / "file.txt", "");
        EXPECT_EQ(testing::outcome(project_file_snapshot((temp / "file.txt").string())),
            "error: Project path is not a directory");
    }

} // namespace
} // namespace kestrow
