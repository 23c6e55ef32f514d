/*
 * Checks how git's worktree listing is parsed, how a branch name becomes a folder name, and how a
 * worktree for a branch is found or made in a real repository. The parser and naming tests work on
 * plain strings. The fixture builds a repository with a remote, and its helper turns each answer
 * into one line of text, so success and refusal are compared in the same way. Counting the folders
 * beside the repository shows whether a call has made something new.
 */
#include "git/worktrees.h"

#include "git/git_lens_fixture.h"
#include "support/outcome.h"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

    using testing::write_file;
    namespace fs = std::filesystem;
    using namespace std::string_literals;

    TEST(ParseWorktrees, ReadsEachNulSeparatedRecord)
    {
        testing::TempDir temp;
        // The listing's path is compared with this one to set isCurrent, so it is made canonical
        // first.
        auto here = fs::canonical(temp.path()).string();
        auto head = "0123456789abcdef0123456789abcdef01234567"s;
        // The s suffix matters here: without it a literal would end at its first NUL. In the first
        // case the 40-digit head is cut to 0123456, and "refs/heads/" is taken off the second
        // branch twice, leaving "x". The last case holds no path, neither in its HEAD record nor
        // behind its bare "worktree", so nothing is listed.
        std::pair<std::string, std::string> const cases[] = {
            {"worktree " + here + "\0HEAD "s + head + "\0branch refs/heads/main\0\0"s
                    + "worktree /gone/x\0HEAD "s + head + "\0branch refs/heads/refs/heads/x\0locked\0\0"s,
                R"([{"path":")" + here
                    + R"(","branch":"main","head":"0123456","isCurrent":true,)"
                      R"("isBare":false,"isDetached":false},)"
                      R"({"path":"/gone/x","branch":"x","head":"0123456","isCurrent":false,)"
                      R"("isBare":false,"isDetached":false}])"},
            // The last record needs no blank line after it.
            {"worktree /d\0HEAD abc\0detached"s,
                R"([{"path":"/d","branch":null,"head":"abc","isCurrent":false,"isBare":false,"isDetached":true}])"},
            {"worktree /b.git\0bare\0\0"s,
                R"([{"path":"/b.git","branch":null,"head":null,"isCurrent":false,"isBare":true,"isDetached":false}])"},
            // A folder name may hold a line feed or a trailing blank; a record may follow without a blank
            // line.
            {"worktree /a\nb \0branch  refs/remotes/origin/x \0prunable gitdir file points nowhere\0"s
                    + "worktree /c\0\0"s,
                R"([{"path":"/a\nb ","branch":"origin/x","head":null,"isCurrent":false,"isBare":false,)"
                R"("isDetached":false},{"path":"/c","branch":null,"head":null,"isCurrent":false,)"
                R"("isBare":false,"isDetached":false}])"},
            {"HEAD abc\0\0worktree\0\0"s, "[]"},
        };
        // The ordered JSON type keeps the keys in the order they were written, so the dumped text
        // can be compared whole.
        for (auto const& [output, expected] : cases)
            EXPECT_EQ(nlohmann::ordered_json(parse_worktrees(output, here)).dump(), expected)
                << ::testing::PrintToString(output);
    }

    TEST(WorktreeDirName, KeepsOnlyPlainCharacters)
    {
        // One dash stands for one character, not one byte: after "caf" come é (two bytes), a
        // blank, an emoji (four bytes) and "!", which gives four dashes. Dashes are not merged
        // either, so "a//b" keeps two.
        std::pair<std::string_view, std::string_view> const cases[] = {
            {"feature/login", "feature-login"},
            {"a//b", "a--b"},
            {"v1.2_rc-3", "v1.2_rc-3"},
            {"caf\xC3\xA9 \xF0\x9F\x98\x80!", "caf----"},
        };
        for (auto const& [branch, folder] : cases)
            EXPECT_EQ(worktree_dir_name(branch), folder) << branch;
    }

    class EnsureWorktreeTest : public testing::GitLensTest {
    protected:
        EnsureWorktreeTest()
        {
            // Pushing main under another name leaves feature/x on the remote with no local branch
            // of that name, which the remote case needs. The branches made below are local only.
            add_remote(repo);
            git(repo, {"push", "-q", "origin", "main:feature/x"});
            git(repo, {"fetch", "-q"});
            for (auto const* branch : {"topic", "\xC3\xBC"})
                git(repo, {"branch", branch});
        }

        std::string ensure(std::string const& branch, bool remote, fs::path const& root = {})
        {
            // An empty root stands for the repository itself; tests pass another folder to start
            // from inside it or outside any repository.
            auto worktree = git_lens_ensure_worktree((root.empty() ? repo : root).string(), branch, remote);
            return worktree ? worktree->path + " " + worktree->branch.value_or("-")
                    + (worktree->is_current ? " current" : "")
                            : "error: " + worktree.error();
        }

        std::size_t folders_beside() const
        {
            return static_cast<std::size_t>(std::ranges::distance(fs::directory_iterator(parent)));
        }

        // Must stay above parent, since members are initialised in this order and parent is worked
        // out from the finished repository.
        fs::path repo = make_repo("repo", {{"a.txt", "a"}, {"web/app.ts", "x"}});
        fs::path parent = fs::canonical(repo).parent_path();
    };

    TEST_F(EnsureWorktreeTest, CreatesOneFolderPerBranchBesideTheRepository)
    {
        auto before = folders_beside();
        EXPECT_EQ(ensure("main", false), fs::canonical(repo).string() + " main current");
        // Blanks around the branch name are dropped, and a subfolder of the repository serves as
        // well as its top.
        EXPECT_EQ(ensure("  main ", false, repo / "web"), fs::canonical(repo).string() + " main current");
        EXPECT_EQ(folders_beside(), before) << "the main branch has its worktree";

        // The folder and the local branch both lose the "origin/" part, and the new branch is set
        // to follow the remote one, as the config line shows.
        EXPECT_EQ(ensure("origin/feature/x", true), (parent / "repo-feature-x").string() + " feature/x");
        EXPECT_EQ(git(repo, {"config", "branch.feature/x.merge"}), "refs/heads/feature/x\n");
        // This name has no plain character to keep, so the folder is called "branch" instead.
        EXPECT_EQ(ensure("\xC3\xBC", false), (parent / "repo-branch").string() + " \xC3\xBC");

        // Both a folder and a plain file count as taken: repo-topic and repo-topic-2 are passed
        // over and the number goes up to 3.
        fs::create_directories(parent / "repo-topic");
        write_file(parent / "repo-topic-2", "taken by a file");
        auto third = (parent / "repo-topic-3").string() + " topic";
        EXPECT_EQ(ensure("topic", false, repo / "web"), third);
        // Found again by its branch, local or remote: nothing new is made.
        before = folders_beside();
        EXPECT_EQ(ensure("topic", false), third);
        EXPECT_EQ(ensure("origin/feature/x", true), (parent / "repo-feature-x").string() + " feature/x");
        EXPECT_EQ(folders_beside(), before);

        // Asked from the new worktree, the list marks that one as current and no longer the main
        // one.
        auto listed = git_lens_worktrees((parent / "repo-topic-3").string());
        ASSERT_TRUE(listed) << listed.error();
        std::vector<std::string> lines;
        for (auto const& worktree : *listed)
            lines.push_back(worktree.path + (worktree.is_current ? " current" : ""));
        // The main worktree comes first; git lists the others in the order it finds them.
        std::sort(lines.begin() + 1, lines.end());
        EXPECT_EQ(lines,
            (std::vector<std::string> {fs::canonical(repo).string(), (parent / "repo-branch").string(),
                (parent / "repo-feature-x").string(), (parent / "repo-topic-3").string() + " current"}));
    }

    TEST_F(EnsureWorktreeTest, RefusesBadNamesAndPassesGitsRefusalOn)
    {
        auto before = folders_beside();
        // Refused before git could read a name with a leading dash as an option; " --force" shows
        // that blanks in front do not hide the dash.
        for (auto const* name : {"", "   ", "-b", " --force", "a\tb", "a\nb"})
            EXPECT_EQ(ensure(name, false), "error: Invalid branch name") << ::testing::PrintToString(name);
        // A well-formed name that git does not know gets git's own message, without its line end,
        // and no folder is left behind.
        EXPECT_EQ(ensure("nope", false), "error: fatal: invalid reference: nope");
        EXPECT_EQ(folders_beside(), before);

        fs::create_directories(path("plain"));
        EXPECT_EQ(ensure("main", false, path("plain")), "error: Project is not a git repository");
        EXPECT_EQ(testing::outcome(git_lens_worktrees(path("plain").string())),
            "error: Project is not a git repository");
    }

} // namespace
} // namespace kestrow
