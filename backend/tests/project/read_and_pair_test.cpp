/*
 * Runs project_read_file and project_file_pair against real folders, links and git repositories in
 * a sandbox, and compares most answers as one string. A failure becomes "error: " and its text, so
 * a table row can expect success or refusal in the same field. The pair tests commit first and
 * edit afterwards, since the old side comes from the commit and the new side from the disk.
 */
#include "project/file_pair.h"
#include "project/read_file.h"
#include "project_files/file_text.h"

#include "support/git_sandbox.h"
#include "support/outcome.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrow {
namespace {

    using testing::write_file;
    namespace fs = std::filesystem;

    using ReadFileTest = testing::GitTest;

    TEST_F(ReadFileTest, ReadsOnlyFilesInsideTheProject)
    {
        auto root = path("project");
        write_file(root / "src" / "app.ts", "let a = 1;\n");
        // A lone E9 byte is not valid UTF-8. The answer holds EF BF BD (U+FFFD) in its place, so
        // such a file is still read rather than refused.
        write_file(root / "latin1.txt", "caf\xE9\n");
        write_file(path("secret.txt"), "secret");
        // Where a link leads decides: this one resolves outside the root and is refused, while
        // app-link resolves to src/app.ts and is read.
        fs::create_symlink(path("secret.txt"), root / "secret-link");
        fs::create_symlink("src/app.ts", root / "app-link");
        // Opening a FIFO for reading waits for a writer, and none comes here, so it has to be
        // refused without a blocking open.
        ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);

        std::pair<std::string, std::string> const cases[] = {
            {"src/app.ts", "ok: let a = 1;\n"},
            {"app-link", "ok: let a = 1;\n"},
            {"latin1.txt", "ok: caf\xEF\xBF\xBD\n"},
            {"src", "error: Selected path is not a file"},
            {"", "error: Selected path is not a file"},
            {"missing.txt", "error: Selected path is not a file"},
            {"fifo", "error: Selected path is not a file"},
            {"secret-link", "error: Path is outside the project root"},
            {"../secret.txt", "error: Path is outside the project root"},
        };
        for (auto const& [relative, expected] : cases)
            EXPECT_EQ(testing::outcome(project_read_file(root.string(), relative)), expected) << relative;
        // With a file as the root, the error is about the project path, not about the empty
        // selected path.
        EXPECT_EQ(testing::outcome(project_read_file((root / "src" / "app.ts").string(), "")),
            "error: Project path is not a directory");
    }

    class FilePairTest : public testing::GitTest {
    protected:
        // The old argument is the path in the commit where it differs from the current one.
        // ordered_json keeps the order in which keys were inserted, so the comparison covers key
        // order too.
        std::string pair_of(fs::path const& root, std::string relative, std::optional<std::string> old = {})
        {
            auto pair = project_file_pair(root.string(), std::move(relative), std::move(old));
            return pair ? nlohmann::ordered_json(*pair).dump() : "error: " + pair.error();
        }
    };

    TEST_F(FilePairTest, PairsTheCommittedBlobWithTheFileOnDisk)
    {
        // The explicit length 2 keeps the NUL in binary.bin; built from the bare literal, the
        // string would end before it.
        auto repo = make_repo("repo",
            {{"kept.txt", "old\n"}, {"deleted.txt", "gone\n"}, {"before.txt", "moved\n"},
                {"web/src/app.ts", "a\n"}, {"was-dir/inner.txt", "x"},
                {"binary.bin", std::string("\xFF\0", 2)}, {"became-binary.txt", "text\n"}});
        write_file(repo / "kept.txt", "new\n");
        write_file(repo / "untracked.txt", "fresh\n");
        fs::remove(repo / "deleted.txt");
        // The commit still knows this file as before.txt, so its case has to pass that name as the
        // old path.
        git(repo, {"mv", "before.txt", "after.txt"});
        write_file(repo / "web/src/app.ts", "b\n");
        // The commit has a folder under this name, which has no blob to show, so the old side
        // counts as absent and its size is null.
        fs::remove_all(repo / "was-dir");
        write_file(repo / "was-dir", "now a file\n");
        fs::create_directories(repo / "folder");
        write_file(repo / "binary.bin", std::string("\xFF\0\1", 3));
        write_file(repo / "became-binary.txt", std::string("\0\n", 2));
        // Past the largest text shown: a binary file is only looked at, so it still gets its sizes.
        write_file(repo / "huge.bin", "");
        // Growing the file this way writes no data: it reads as NUL bytes, one more than the
        // limit.
        ASSERT_EQ(::truncate((repo / "huge.bin").c_str(), static_cast<off_t>(max_text_file_size + 1)), 0);

        struct Case {
            std::string relative;
            std::optional<std::string> old;
            std::string expected;
        };
        // A text pair: both texts and both sizes (none for a side that is absent).
        auto text = [](std::string const& path, std::string const& old_text, std::string const& new_text,
                        std::string const& sizes) {
            // The texts are pasted into JSON unescaped, so callers pass a line feed as "\\n".
            // Sizes count the real bytes: "old\n" is 4.
            return R"({"path":")" + path + R"(","oldContent":")" + old_text + R"(","newContent":")" + new_text
                + R"(","isBinary":false,)" + sizes + "}";
        };
        // The path comes back as it was asked for, "./" included. A folder gives a pair with
        // neither side, not an error.
        Case const cases[] = {
            {"kept.txt", {}, text("kept.txt", "old\\n", "new\\n", R"("oldSize":4,"newSize":4)")},
            {"./kept.txt", {}, text("./kept.txt", "old\\n", "new\\n", R"("oldSize":4,"newSize":4)")},
            {"untracked.txt", {}, text("untracked.txt", "", "fresh\\n", R"("oldSize":null,"newSize":6)")},
            {"deleted.txt", {}, text("deleted.txt", "gone\\n", "", R"("oldSize":5,"newSize":null)")},
            {"after.txt", "before.txt", text("after.txt", "moved\\n", "moved\\n", R"("oldSize":6,"newSize":6)")},
            {"was-dir", {}, text("was-dir", "", "now a file\\n", R"("oldSize":null,"newSize":11)")},
            {"folder", {}, text("folder", "", "", R"("oldSize":null,"newSize":null)")},
            // Binary on either side: no text of either, only the sizes.
            {"binary.bin", {},
                R"({"path":"binary.bin","oldContent":"","newContent":"","isBinary":true,"oldSize":2,"newSize":3})"},
            {"became-binary.txt", {},
                R"({"path":"became-binary.txt","oldContent":"","newContent":"","isBinary":true,"oldSize":5,"newSize":2})"},
            {"huge.bin", {},
                R"({"path":"huge.bin","oldContent":"","newContent":"","isBinary":true,"oldSize":null,"newSize":)"
                    + std::to_string(max_text_file_size + 1) + "}"},
            {"../x", {}, "error: Path is outside the project root"},
            {"kept.txt", std::string("kept.txt\0x", 10), "error: Invalid path"},
        };
        for (auto const& c : cases)
            EXPECT_EQ(pair_of(repo, c.relative, c.old), c.expected) << c.relative;

        // A project below the top level names files from the top level, as the status lists them.
        EXPECT_EQ(pair_of(repo / "web", "web/src/app.ts"),
            text("web/src/app.ts", "a\\n", "b\\n", R"("oldSize":2,"newSize":2)"));
        fs::create_directories(path("plain"));
        EXPECT_EQ(pair_of(path("plain"), "a.txt"), "error: Project is not a git repository");
    }

    // Either side over the limit refuses the pair with the same message; one just at it is shown.
    TEST_F(FilePairTest, BothSidesStopAtTheSameSize)
    {
        auto at_limit = std::string(max_text_file_size, 'a');
        // Each file tests one side: large.txt is over the limit in the commit alone, grown.txt on
        // disk alone, and limit.txt, left unchanged, is exactly at it on both.
        auto repo = make_repo("repo", {{"large.txt", at_limit + "b"}, {"limit.txt", at_limit}});
        write_file(repo / "large.txt", "small\n");
        write_file(repo / "grown.txt", at_limit + "b");

        auto too_large = "error: " + std::string(file_too_large_text);
        EXPECT_EQ(pair_of(repo, "large.txt"), too_large);
        EXPECT_EQ(pair_of(repo, "grown.txt"), too_large);
        auto limit = project_file_pair(repo.string(), "limit.txt", std::nullopt);
        ASSERT_TRUE(limit) << limit.error();
        EXPECT_EQ(limit->old_content.size(), max_text_file_size);
        EXPECT_EQ(limit->new_content.size(), max_text_file_size);
    }

} // namespace
} // namespace kestrow
