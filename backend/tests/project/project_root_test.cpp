/*
 * Covers how a project root and the paths below it are resolved, and how text files are read and
 * their lines counted. The path tests are tables of input and expected result, where a result is
 * either a path or an error message; both sides go through testing::outcome, so values and errors
 * compare alike. The reading tests write small, large, sparse and special files and check the
 * text, the count or the refusal.
 */
#include "project_files/project_root.h"

#include "project/ignored_dirs.h"
#include "project_files/file_text.h"
#include "support/outcome.h"
#include "support/temp_dir.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrow {
namespace {

    using namespace std::string_literals;
    using testing::TempDir;
    namespace fs = std::filesystem;

    constexpr auto outside = "Path is outside the project root";

    TEST(CanonicalProjectDir, ResolvesTheRootOrSaysWhyNot)
    {
        TempDir temp;
        fs::create_directories(temp / "work" / "app");
        fs::create_directory_symlink(temp / "work" / "app", temp / "app-link");
        testing::write_file(temp / "file.txt", "x");
        auto app = fs::canonical(temp / "work" / "app");

        struct Case {
            std::string root_path;
            std::expected<fs::path, std::string> expected;
        };
        // A trailing slash changes the error for a file: "file.txt" resolves and is then refused
        // as no directory, while "file.txt/" already fails in the system's own lookup with error
        // 20. The link answers the folder it leads to, not its own path.
        Case const cases[] = {
            {(temp / "work" / "app").string(), app},
            {(temp / "work" / "app").string() + "/", app},
            {(temp / "work" / "." / "app" / ".." / "app").string(), app},
            {(temp / "app-link").string(), app},
            {(temp / "file.txt").string(), std::unexpected("Project path is not a directory")},
            {(temp / "file.txt").string() + "/", std::unexpected("Not a directory (os error 20)")},
            {(temp / "missing").string(), std::unexpected("No such file or directory (os error 2)")},
            {"", std::unexpected("No such file or directory (os error 2)")},
        };
        for (auto const& c : cases)
            EXPECT_EQ(testing::outcome(canonical_project_dir(c.root_path)), testing::outcome(c.expected));
    }

    TEST(ResolveProjectFile, StaysBelowTheRootThroughEveryKindOfLink)
    {
        TempDir temp;
        fs::create_directories(temp / "project" / "src");
        fs::create_directories(temp / "elsewhere");
        testing::write_file(temp / "project" / "src" / "app.ts", "app");
        testing::write_file(temp / "elsewhere" / "secret.txt", "secret");
        // The expected paths are built on this resolved root, so a link above the temporary folder
        // cannot make them differ.
        auto root = fs::canonical(temp / "project");
        // A relative link target counts from the folder that holds the link, so this one leads to
        // root/src.
        fs::create_directory_symlink("src", root / "inside-link");
        fs::create_directory_symlink(temp / "elsewhere", root / "outside-link");
        fs::create_symlink("../elsewhere/secret.txt", root / "secret-link");
        fs::create_symlink("missing.txt", root / "dangling-inside");
        fs::create_symlink(temp / "elsewhere" / "missing.txt", root / "dangling-outside");
        // Two hops pass before the path leaves the root: chain-a leads to chain-b, which leads to
        // outside-link/x, and only outside-link points elsewhere. Checking the first target alone
        // would miss it.
        fs::create_symlink("chain-b", root / "chain-a");
        fs::create_symlink("outside-link/x", root / "chain-b");
        fs::create_symlink("loop", root / "loop");

        struct Case {
            std::string relative_path;
            std::expected<fs::path, std::string> expected;
        };
        // An accepted path keeps the names it was asked by: inside-link/app.ts is not rewritten to
        // src/app.ts, though "." and doubled slashes disappear. Missing files are accepted as long
        // as what exists on the way stays inside. A ".." part is refused even where it would end
        // inside, as in "src/..", and an absolute path is not reread as one below the root. The s
        // suffix keeps the text after the NUL, which a plain literal would lose.
        Case const cases[] = {
            {"src/app.ts", root / "src" / "app.ts"},
            {"./src/app.ts", root / "src" / "app.ts"},
            {"src//app.ts", root / "src" / "app.ts"},
            {"", root},
            {"missing/new.txt", root / "missing" / "new.txt"},
            // A backslash is part of a name on this system, not a separator.
            {"src\\app.ts", root / "src\\app.ts"},
            {"..\\x", root / "..\\x"},
            {"inside-link/app.ts", root / "inside-link" / "app.ts"},
            {"dangling-inside", root / "dangling-inside"},
            {"/etc/passwd", std::unexpected(outside)},
            {"/src/app.ts", std::unexpected(outside)},
            {"../project/src/app.ts", std::unexpected(outside)},
            {"src/../app.ts", std::unexpected(outside)},
            {"src/..", std::unexpected(outside)},
            {"src/app\0.ts"s, std::unexpected("Invalid path")},
            {"outside-link", std::unexpected(outside)},
            {"outside-link/secret.txt", std::unexpected(outside)},
            {"outside-link/new.txt", std::unexpected(outside)},
            {"outside-link/new/deeper.txt", std::unexpected(outside)},
            {"secret-link", std::unexpected(outside)},
            {"dangling-outside", std::unexpected(outside)},
            {"chain-a", std::unexpected(outside)},
            {"loop", std::unexpected("Too many levels of symbolic links (os error 40)")},
        };
        // Each path is printed with its case, with the NUL escaped, so a failing row can be told
        // from the others.
        for (auto const& c : cases)
            EXPECT_EQ(
                testing::outcome(resolve_project_file(root, c.relative_path)), testing::outcome(c.expected))
                << ::testing::PrintToString(c.relative_path);
    }

    TEST(ReadTextLossy, ReadsBytesAsTextAndOnlyRegularFiles)
    {
        TempDir temp;
        // Each of the two stray bytes becomes one U+FFFD, while the carriage return and line feed
        // stay as they are.
        testing::write_file(temp / "latin1.txt", "caf\xE9 cr\xE8me\r\n");
        EXPECT_EQ(read_text_lossy(temp / "latin1.txt"), "caf\xEF\xBF\xBD cr\xEF\xBF\xBDme\r\n");
        EXPECT_EQ(
            read_text_lossy(temp / "missing"), std::unexpected("No such file or directory (os error 2)"));
        EXPECT_EQ(read_text_lossy(temp.path()), std::unexpected("Selected path is not a file"));

        // Nobody writes to this FIFO: a reader that opened it would wait forever.
        ASSERT_EQ(::mkfifo((temp / "fifo").c_str(), 0600), 0);
        // The read runs on a second thread, so the five-second wait below can tell a blocked open
        // from an answer.
        auto fifo = std::async(std::launch::async, [&] { return read_text_lossy(temp / "fifo"); });
        ASSERT_EQ(fifo.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_EQ(fifo.get(), std::unexpected("Selected path is not a file"));
        EXPECT_EQ(count_text_lines(temp / "fifo"), std::unexpected("Selected path is not a file"));

        // Sparse files: the size is there without the disk space. Counting reads through the same limit as
        // reading, without decoding 64 MiB.
        auto big = temp / "big";
        testing::write_file(big, "");
        ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(max_text_file_size)), 0);
        // A file of exactly the limit is still accepted. It holds only NUL bytes and no line feed,
        // so it counts as one unfinished line.
        EXPECT_EQ(count_text_lines(big), 1u);
        // One byte more crosses the limit, and reading refuses the file.
        ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(max_text_file_size + 1)), 0);
        EXPECT_EQ(read_text_lossy(big), std::unexpected("File is too large to show (over 64 MiB)"));
    }

    // The file is read straight into its text: a file of many reads comes back whole, an empty one empty,
    // and a stray byte deep inside is still replaced.
    TEST(ReadTextLossy, ReadsAFileOfAnySizeWhole)
    {
        TempDir temp;
        testing::write_file(temp / "empty", "");
        EXPECT_EQ(read_text_lossy(temp / "empty"), "");
        std::string text;
        for (int line = 0; text.size() < 1'000'000; ++line)
            text += "line " + std::to_string(line) + "\n";
        testing::write_file(temp / "large", text);
        EXPECT_EQ(read_text_lossy(temp / "large"), text);
        // The byte reader gives the content untouched. The two readers agree on well-formed text
        // and differ only at the stray byte below.
        EXPECT_EQ(read_text_bytes(temp / "large"), text);
        testing::write_file(temp / "stray", text + "\xFF" + text);
        EXPECT_EQ(read_text_lossy(temp / "stray"), text + "\xEF\xBF\xBD" + text);
        EXPECT_EQ(read_text_bytes(temp / "stray"), text + "\xFF" + text);
    }

    TEST(CountTextLines, CountsALastLineWithoutLineFeed)
    {
        TempDir temp;
        // The count is the number of line feeds, plus one if text follows the last: "a\nb" gives 1
        // + 1 = 2, "a\nb\n" gives 2 + 0, and an empty file 0. Bytes that are no UTF-8 make no
        // difference.
        std::pair<std::string, std::uint32_t> const cases[]
            = {{"", 0}, {"a", 1}, {"a\n", 1}, {"a\nb", 2}, {"a\nb\n", 2}, {"\n\n", 2}, {"\xFF\n\xFF", 2}};
        for (auto const& [content, lines] : cases) {
            testing::write_file(temp / "file", content);
            EXPECT_EQ(count_text_lines(temp / "file"), lines) << ::testing::PrintToString(content);
        }
    }

    TEST(IsIgnoredDirName, MatchesTheEightNamesExactly)
    {
        for (auto name : {"node_modules", ".git", "dist", "build", ".next", "out", "target", ".turbo"})
            EXPECT_TRUE(is_ignored_dir_name(name)) << name;
        // Near misses: other case, a longer name, the empty name and a trailing space must not
        // match.
        for (auto name : {"Build", "Node_Modules", "builds", ".gitx", "", "src", "out "})
            EXPECT_FALSE(is_ignored_dir_name(name)) << name;
    }

} // namespace
} // namespace kestrow
