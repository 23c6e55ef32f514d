/*
 * Builds real repositories and compares the status answered for a folder with what git should
 * report: kinds of change, line counts, branch, upstream and failures. The fixture supplies one
 * repository with many kinds of change, which several tests reuse from different folders or under
 * different git settings. Changes are flattened to sorted strings, so the order git lists them in
 * does not matter. The last test needs no repository: it feeds the two output parsers handmade
 * text with fields ended by NUL.
 */
#include "project/project_status.h"

#include "git/working_changes.h"
#include "support/git_sandbox.h"
#include "support/outcome.h"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

    using testing::write_file;
    namespace fs = std::filesystem;

    // Each changed file as "status path [<- old] +additions -deletions [binary]".
    std::vector<std::string> changes_of(ProjectStatus const& status)
    {
        std::vector<std::string> lines;
        for (auto const& file : status.files) {
            EXPECT_EQ(file.is_untracked, file.status == "??") << file.path;
            lines.push_back(file.status + " " + file.path + (file.old_path ? " <- " + *file.old_path : "")
                + " +" + std::to_string(file.additions) + " -" + std::to_string(file.deletions)
                + (file.is_binary ? " binary" : ""));
        }
        std::ranges::sort(lines);
        return lines;
    }

    ProjectStatus status_of(fs::path const& root)
    {
        auto status = project_status(root.string());
        EXPECT_TRUE(status) << status.error();
        // On failure the error is already recorded, and the caller goes on with an empty status.
        return status.value_or(ProjectStatus {});
    }

    class ProjectStatusTest : public testing::GitTest {
    protected:
        // A repository with a committed history and one change of each kind in its work tree.
        fs::path changed_repo()
        {
            // The explicit length keeps the NUL bytes; built from the bare literal, the string
            // would end at the first NUL and image.bin would be empty.
            auto repo = make_repo("repo",
                {{"edited.txt", "one\ntwo\nthree\n"}, {"gone.txt", "a\nb\n"}, {"old name.txt", "x\ny\nz\n"},
                    {"image.bin", std::string("\0\1\2", 3)}, {"web/src/app.ts", "let a = 1;\n"},
                    {"web/readme.md", "r\n"}});
            write_file(repo / "edited.txt", "one\n2\nthree\nfour\n");
            fs::remove(repo / "gone.txt");
            // git mv also stages the move. The content is unchanged, which lets git pair the two
            // names as a rename.
            git(repo, {"mv", "old name.txt", "new name.txt"});
            write_file(repo / "image.bin", std::string("\0\3", 2));
            write_file(repo / "web/src/app.ts", "let a = 2;\nlet b = 3;\n");
            // There is no line feed at the end, so the last line must still be counted: two lines.
            write_file(repo / "my file.txt", "first\nsecond");
            write_file(repo / "na\xC3\xAFve \"quoted\".txt", "1\n2\n3\n");
            // The arrow in this name looks like the one git prints between old and new names, so a
            // parser that split on it would report a rename.
            write_file(repo / "a -> b.txt", "");
            write_file(repo / "web/new/deep.ts", "new\n");
            // Binary by git's test although it holds line feeds: a NUL in its first 8,000 bytes.
            write_file(repo / "shot.png", std::string(7999, '\n') + std::string("\0", 1));
            return repo;
        }
    };

    TEST_F(ProjectStatusTest, ListsEveryKindOfChangeWithItsLineCounts)
    {
        auto repo = changed_repo();
        auto status = status_of(repo);
        auto canonical = fs::canonical(repo).string();
        EXPECT_EQ(status.root_path, canonical);
        EXPECT_EQ(status.git_root, canonical);
        EXPECT_TRUE(status.is_git_repo);
        EXPECT_EQ(status.branch, "main");
        EXPECT_EQ(status.upstream, std::nullopt);
        // The renamed file counts as three added lines although its content did not change, and
        // its old name contributes no deletions. The binary files count nothing on either side.
        EXPECT_EQ(changes_of(status),
            (std::vector<std::string> {
                "?? a -> b.txt +0 -0",
                "?? my file.txt +2 -0",
                "?? na\xC3\xAFve \"quoted\".txt +3 -0",
                "?? shot.png +0 -0 binary",
                "?? web/new/deep.ts +1 -0",
                "D gone.txt +0 -2",
                "M edited.txt +2 -1",
                "M image.bin +0 -0 binary",
                "M web/src/app.ts +2 -1",
                "R new name.txt <- old name.txt +3 -0",
            }));
        // The totals are the sums of the list: 2 + 3 + 1 + 2 + 2 + 3 = 13 additions and 2 + 1 + 1
        // = 4 deletions.
        EXPECT_EQ(status.additions, 13u);
        EXPECT_EQ(status.deletions, 4u);
    }

    TEST_F(ProjectStatusTest, AProjectBelowTheTopLevelSeesOnlyItsOwnChanges)
    {
        auto repo = changed_repo();
        auto status = status_of(repo / "web");
        EXPECT_EQ(status.root_path, fs::canonical(repo / "web").string());
        EXPECT_EQ(status.git_root, fs::canonical(repo).string());
        // Paths stay relative to the top of the repository, not to the project folder, so they
        // keep their "web/" prefix.
        EXPECT_EQ(changes_of(status),
            (std::vector<std::string> {"?? web/new/deep.ts +1 -0", "M web/src/app.ts +2 -1"}));
        EXPECT_EQ(status.additions, 3u);
        EXPECT_EQ(status.deletions, 1u);

        // The folder name is taken literally, not as a pattern.
        fs::create_directories(repo / "w*");
        // Read as a pattern, "w*" would match web and list its two changes. The folder itself is
        // empty, so a literal reading finds none.
        EXPECT_TRUE(status_of(repo / "w*").files.empty());
    }

    TEST_F(ProjectStatusTest, AHostileConfigurationChangesNothingAndRunsNothing)
    {
        auto repo = changed_repo();
        // Taken before the settings change. Comparing the whole JSON afterwards covers each field
        // at once.
        auto plain = nlohmann::ordered_json(status_of(repo)).dump();
        auto marker = path("fsmonitor-ran");
        testing::write_script(path("fsmonitor.sh"), "touch '" + marker.string() + "'");
        // If obeyed, these settings could add colour codes, quote or shorten paths, or alter how
        // renames are detected. The last one names a program for git to run, here a script that
        // leaves a marker file behind.
        for (auto [key, value] : std::initializer_list<std::pair<char const*, std::string>> {
                 {"status.branch", "true"}, {"status.short", "true"}, {"color.ui", "always"},
                 {"color.status", "always"}, {"color.diff", "always"}, {"core.quotePath", "true"},
                 {"status.relativePaths", "true"}, {"diff.renames", "copies"}, {"diff.relative", "true"},
                 {"core.fsmonitor", path("fsmonitor.sh").string()}})
            git(repo, {"config", key, value});
        EXPECT_EQ(nlohmann::ordered_json(status_of(repo)).dump(), plain);
        // Must follow the status call above, which is what would have started the script.
        EXPECT_FALSE(fs::exists(marker)) << "the repository's fsmonitor command ran";
    }

    TEST_F(ProjectStatusTest, NamesTheBranchOrTheDetachedCommitAndTheUpstream)
    {
        auto remote = path("remote.git");
        // A bare repository on disk serves as the remote, so the push needs no network.
        git(path(""), {"init", "-q", "--bare", remote.string()});
        auto repo = make_repo("repo", {{"a.txt", "a\n"}});
        git(repo, {"remote", "add", "origin", remote.string()});
        // The -u option records origin/main as the upstream of main; without it the upstream would
        // be absent.
        git(repo, {"push", "-q", "-u", "origin", "main"});
        EXPECT_EQ(status_of(repo).upstream, "origin/main");
        // The branch is looked up from the project folder itself, which may lie below the top level.
        fs::create_directories(repo / "sub" / "deep");
        auto below = status_of(repo / "sub" / "deep");
        EXPECT_EQ(below.branch, "main");
        EXPECT_EQ(below.upstream, "origin/main");

        // A branch started from a local one gets no upstream by default, so the value must
        // disappear and not linger from main.
        git(repo, {"switch", "-q", "-c", "topic"});
        auto topic = status_of(repo);
        EXPECT_EQ(topic.branch, "topic");
        EXPECT_EQ(topic.upstream, std::nullopt);

        git(repo, {"switch", "-q", "--detach", "main"});
        auto short_head = git(repo, {"rev-parse", "--short", "HEAD"});
        // Drops the line feed that ends git's output.
        short_head.pop_back();
        auto detached = status_of(repo);
        EXPECT_EQ(detached.branch, short_head);
        EXPECT_EQ(detached.upstream, std::nullopt);
    }

    TEST_F(ProjectStatusTest, ARepositoryWithoutCommitsCountsOnlyUntrackedFiles)
    {
        auto repo = path("fresh");
        fs::create_directories(repo);
        git(repo, {"init", "-q"});
        write_file(repo / "staged.txt", "a\nb\n");
        write_file(repo / "loose.txt", "a\nb\nc\n");
        git(repo, {"add", "staged.txt"});
        auto status = status_of(repo);
        EXPECT_EQ(status.branch, "main");
        // There is no commit to compare with, so the staged file is listed with zero counts, while
        // the untracked file's three lines are still counted.
        EXPECT_EQ(
            changes_of(status), (std::vector<std::string> {"?? loose.txt +3 -0", "A staged.txt +0 -0"}));
    }

    TEST_F(ProjectStatusTest, OutsideGitOrWithoutGitTheAnswerListsNothing)
    {
        auto folder = path("plain");
        write_file(folder / "file.txt", "x\n");
        auto repo = make_repo("repo", {{"a.txt", "a\n"}});
        write_file(repo / "a.txt", "changed\n");
        auto outside = nlohmann::ordered_json(status_of(folder)).dump();
        EXPECT_EQ(outside,
            R"({"rootPath":")" + fs::canonical(folder).string()
                + R"(","gitRoot":null,"isGitRepo":false,"branch":null,"upstream":null,"files":[],"additions":0,"deletions":0})");

        fs::create_directories(path("empty-bin"));
        // From here on git cannot be found, so the repository and the first status must come
        // earlier. A repository then answers like a plain folder, without an error.
        environment().set("PATH", path("empty-bin").string());
        EXPECT_FALSE(status_of(repo).is_git_repo);
        // A missing folder is an error even when git is absent.
        EXPECT_EQ(testing::outcome(project_status(path("missing").string())),
            "error: No such file or directory (os error 2)");
    }

    TEST_F(ProjectStatusTest, AFailingStatusAnswersGitsMessage)
    {
        auto repo = make_repo("repo", {{"a.txt", "a\n"}});
        // Only the index is ruined: the folder is still recognised as a repository, and the
        // failure appears when git reads the status.
        write_file(repo / ".git" / "index", "not an index");
        auto status = project_status(repo.string());
        ASSERT_FALSE(status);
        EXPECT_TRUE(status.error().starts_with("fatal: ")) << status.error();
        // The exact wording belongs to git, so only the mention of the index is required.
        EXPECT_NE(status.error().find("index"), std::string::npos) << status.error();
    }

    TEST(StatusOutput, ReadsFieldsAsGitWritesThem)
    {
        using namespace std::string_literals;
        // The "[ahead 1]" part is cut from the upstream. A rename or copy is followed by a second
        // field with the old name: it is kept for R, but for C it is only consumed, so "source"
        // does not become an entry. Quotes and the trailing space belong to the name. The last
        // field has no path and is skipped, which leaves four entries.
        auto status
            = parse_status("## main...origin/main [ahead 1]\0 M a.txt\0R  new -> x\0old\0C  copy\0source\0"
                           "?? \"q\" \0MM\0"s);
        EXPECT_EQ(status.branch.upstream, "origin/main");
        auto const& entries = status.entries;
        ASSERT_EQ(entries.size(), 4u);
        EXPECT_EQ(entries[0].status, "M");
        EXPECT_EQ(entries[1].path, "new -> x");
        EXPECT_EQ(entries[1].old_path, "old");
        EXPECT_EQ(entries[2].status, "C");
        EXPECT_EQ(entries[2].path, "copy");
        EXPECT_EQ(entries[2].old_path, std::nullopt);
        EXPECT_EQ(entries[3].path, "\"q\" ");

        // Dashes mark a binary file. 4294967296 is 2^32, one more than 32 bits hold, and is read
        // as 0. An empty path announces a rename with the old and new names in the next two
        // fields, counted under the new one. The second a.txt line is ignored, so the first counts
        // stay. The literal is split before "1" and "9" because a digit right after \0 would be
        // read as part of the escape.
        auto counts = parse_numstat("3\t1\ta.txt\0-\t-\tbin\0+7\t4294967296\tbig\0"
                                    "1\t2\t\0from\0to\0"
                                    "9\t9\ta.txt\0"s);
        // Checked before the lookups, since indexing a map with a missing key would add an entry
        // and change the size.
        ASSERT_EQ(counts.size(), 4u);
        EXPECT_EQ(counts["a.txt"].additions, 3u);
        EXPECT_EQ(counts["a.txt"].deletions, 1u);
        EXPECT_EQ(counts["bin"].additions, 0u);
        EXPECT_TRUE(counts["bin"].is_binary);
        EXPECT_FALSE(counts["a.txt"].is_binary);
        EXPECT_EQ(counts["big"].additions, 7u);
        EXPECT_FALSE(counts["big"].is_binary) << "a count out of range is no binary mark";
        EXPECT_EQ(counts["big"].deletions, 0u);
        EXPECT_EQ(counts["to"].deletions, 2u);
    }

} // namespace
} // namespace kestrow
