/*
 * Checks what is reported about a repository as a whole and about its branches. Some tests build
 * real repositories and compare complete answers, so that a missing, extra or reordered field
 * shows up. The others feed text or records straight to the parsing and sorting functions, for
 * forms that are awkward to produce with git. The branch tests flatten each result into one line
 * of text, which keeps order and content in a single comparison.
 */
#include "git/branches.h"
#include "git/summary.h"
#include "git/working_changes.h"

#include "git/git_lens_fixture.h"
#include "support/outcome.h"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

    using testing::write_file;
    namespace fs = std::filesystem;

    // Settings a user may well have that change what git prints for people, not what it prints for us.
    class SummaryTest : public testing::GitLensTest {
    protected:
        // Applied before any repository is built, at the global level, so they hold for each
        // repository a test makes.
        SummaryTest()
        {
            for (auto const& setting : {"status.branch=true", "status.short=true", "status.showStash=true",
                     "color.ui=always", "log.showSignature=true", "core.quotePath=true"}) {
                std::string text = setting;
                // Splits at the equals sign: "color.ui=always" becomes the key "color.ui" and the
                // value "always", passed as separate arguments.
                auto equals = text.find('=');
                git(path(""), {"config", "--global", text.substr(0, equals), text.substr(equals + 1)});
            }
        }

        // A failed summary is recorded and turned into a JSON null, so the caller's comparison
        // fails too instead of reading a result that is not there.
        static nlohmann::ordered_json summary_of(fs::path const& root)
        {
            auto summary = git_lens_summary(root.string());
            EXPECT_TRUE(summary) << summary.error();
            return summary ? nlohmann::ordered_json(*summary) : nullptr;
        }
    };

    // Builds five folders in different states first, then compares the summary of each with every
    // field spelled out.
    TEST_F(SummaryTest, DescribesEachKindOfRepository)
    {
        auto plain = path("plain folder");
        fs::create_directories(plain);

        auto unborn = path("unborn");
        fs::create_directories(unborn);
        // No commit follows, so there is a branch name but no head, and both files stay untracked.
        git(unborn, {"init", "-q"});
        write_file(unborn / "a.txt", "a");
        write_file(unborn / "deep/b.txt", "b");

        auto detached = make_repo("detached", {{"a.txt", "a"}});
        // Detached on the newest commit: there is no branch name to show, and the summary puts the
        // head in the branch field.
        git(detached, {"switch", "-q", "--detach", "HEAD"});
        auto detached_head = rev(detached, "HEAD", true);

        // Two commits of our own on main, one on the remote that is fetched but not merged.
        auto tracking = make_repo("tracking", {{"a.txt", "a"}});
        auto remote = add_remote(tracking);
        // A second clone plays the part of another user, whose push moves the remote ahead of the
        // tracking repository.
        git(path(""), {"clone", "-q", remote.string(), path("other").string()});
        commit(path("other"), "theirs.txt", "t", "theirs");
        git(path("other"), {"push", "-q"});
        commit(tracking, "one.txt", "1", "one");
        commit(tracking, "two.txt", "2", "two");
        // Moves origin/main but not main, which gives two commits ahead and one behind.
        git(tracking, {"fetch", "-q"});
        write_file(tracking / "a.txt", "changed");
        // Puts a.txt back and leaves a stash entry. With status.showStash on, git may mention it,
        // and it must not be counted as a change.
        git(tracking, {"stash", "-q"});
        write_file(tracking / "two.txt", "changed");
        // A staged rename touches two paths but is one change; together with two.txt that makes a
        // dirtyCount of 2.
        git(tracking, {"mv", "one.txt", "renamed.txt"});

        // The project is a folder below the top level; changes anywhere in the repository count.
        auto mono = make_repo("mono", {{"web/app.ts", "a"}, {"root.txt", "r"}});
        // One change lies outside web and one inside it. Asked from web, the summary must count
        // both.
        write_file(mono / "root.txt", "changed");
        write_file(mono / "web/new.ts", "n");

        // The summary reports resolved paths, so the expected ones have to be resolved too in case
        // the test folder is reached through a link.
        auto canonical = [](fs::path const& folder) { return fs::canonical(folder).string(); };
        // The name is taken from the top level and not from the project folder, so mono/web is
        // expected to be called "mono".
        auto git_repo = [&](fs::path const& root, fs::path const& top) {
            return nlohmann::ordered_json {{"rootPath", canonical(root)}, {"gitRoot", canonical(top)},
                {"repoName", top.filename().string()}, {"isGitRepo", true}};
        };
        // Appends the remaining fields after the common ones. An ordered object keeps its keys in
        // the order they were added, so the order here is part of what is expected.
        auto filled = [](nlohmann::ordered_json head, nlohmann::ordered_json rest) {
            for (auto const& [key, value] : rest.items())
                head[key] = value;
            return head;
        };
        std::pair<fs::path, nlohmann::ordered_json> const cases[] = {
            {plain,
                {{"rootPath", canonical(plain)}, {"gitRoot", nullptr}, {"repoName", "plain folder"},
                    {"isGitRepo", false}, {"branch", nullptr}, {"upstream", nullptr}, {"head", nullptr},
                    {"authorName", nullptr}, {"ahead", 0}, {"behind", 0}, {"dirtyCount", 0}}},
            {unborn,
                filled(git_repo(unborn, unborn),
                    {{"branch", "main"}, {"upstream", nullptr}, {"head", nullptr},
                        {"authorName", "Test User"}, {"ahead", 0}, {"behind", 0}, {"dirtyCount", 2}})},
            {detached,
                filled(git_repo(detached, detached),
                    {{"branch", detached_head}, {"upstream", nullptr}, {"head", detached_head},
                        {"authorName", "Test User"}, {"ahead", 0}, {"behind", 0}, {"dirtyCount", 0}})},
            {tracking,
                filled(git_repo(tracking, tracking),
                    {{"branch", "main"}, {"upstream", "origin/main"}, {"head", rev(tracking, "HEAD", true)},
                        {"authorName", "Test User"}, {"ahead", 2}, {"behind", 1}, {"dirtyCount", 2}})},
            {mono / "web",
                filled(git_repo(mono / "web", mono),
                    {{"branch", "main"}, {"upstream", nullptr}, {"head", rev(mono, "HEAD", true)},
                        {"authorName", "Test User"}, {"ahead", 0}, {"behind", 0}, {"dirtyCount", 2}})},
        };
        // Comparing the printed text checks the order of the keys too, and a mismatch shows both
        // versions whole.
        for (auto const& [root, expected] : cases)
            EXPECT_EQ(summary_of(root).dump(), expected.dump()) << root;

        // A folder without git gets a summary, but a path that is missing or is a file is an
        // error, each with its own text.
        EXPECT_EQ(testing::outcome(git_lens_summary(path("missing").string())),
            "error: No such file or directory (os error 2)");
        EXPECT_EQ(testing::outcome(git_lens_summary((mono / "root.txt").string())),
            "error: Project path is not a directory");
    }

    TEST(ParseBranchLine, ReadsEachFormOfGitsBranchLine)
    {
        struct Case {
            std::string_view line;
            std::optional<std::string> branch;
            std::optional<std::string> upstream;
            std::uint32_t ahead;
            std::uint32_t behind;
        };
        // A gone upstream is dropped and not reported by name. In the last case 4294967296 is one
        // more than 32 bits can hold and x is no number, so both counts fall back to 0 while the
        // names are kept.
        Case const cases[] = {
            {"main", "main", std::nullopt, 0, 0},
            {"main...origin/main", "main", "origin/main", 0, 0},
            {"main...origin/main [ahead 2, behind 1]", "main", "origin/main", 2, 1},
            {"feature/x...origin/feature/x [behind 3]", "feature/x", "origin/feature/x", 0, 3},
            {"main...origin/main [ahead 4]", "main", "origin/main", 4, 0},
            {"main...origin/main [gone]", "main", std::nullopt, 0, 0},
            {"HEAD (no branch)", std::nullopt, std::nullopt, 0, 0},
            {"No commits yet on main", "main", std::nullopt, 0, 0},
            {"No commits yet on main...origin/main [behind 1]", "main", "origin/main", 0, 1},
            {"main...origin/main [ahead 4294967296, behind x]", "main", "origin/main", 0, 0},
        };
        for (auto const& [line, branch, upstream, ahead, behind] : cases) {
            auto state = parse_branch_line(line);
            EXPECT_EQ(state.branch, branch) << line;
            EXPECT_EQ(state.upstream, upstream) << line;
            EXPECT_EQ(state.ahead, ahead) << line;
            EXPECT_EQ(state.behind, behind) << line;
        }
    }

    // Each branch as "name fullName [current] [remote] upstream head".
    std::vector<std::string> branch_lines(std::vector<BranchInfo> const& branches)
    {
        std::vector<std::string> lines;
        // A branch without an upstream gets "-", which keeps the head in its place on the line.
        for (auto const& branch : branches)
            lines.push_back(branch.name + " " + branch.full_name + (branch.is_current ? " current" : "")
                + (branch.is_remote ? " remote" : "") + " " + branch.upstream.value_or("-") + " "
                + branch.head);
        return lines;
    }

    using BranchesTest = testing::GitLensTest;

    TEST_F(BranchesTest, ListsLocalThenRemoteBranchesUnderTheirFullNames)
    {
        auto repo = make_repo("repo", {{"a.txt", "a"}});
        add_remote(repo);
        git(repo, {"switch", "-q", "-c", "feature"});
        commit(repo, "f.txt", "f", "feature work");
        git(repo, {"push", "-q", "-u", "origin", "feature"});
        // Creates x on the remote only, so origin/x exists as a remote-tracking branch with no
        // local x.
        git(repo, {"push", "-q", "origin", "main:x"});
        git(repo, {"branch", "alpha", "main"});
        // Adds the pointer refs/remotes/origin/HEAD, which must not turn up as a branch of its
        // own.
        git(repo, {"remote", "set-head", "origin", "main"});
        // Short names become ambiguous: a tag beside a branch, a local branch beside a remote-tracking one.
        git(repo, {"branch", "origin/x", "main"});
        // The tag points at the feature commit. If "main" were looked up by its short name, the
        // wrong head would appear in the list.
        git(repo, {"tag", "main", "feature"});
        git(repo, {"switch", "-q", "main"});

        // Uses the full name because "main" alone could now mean the tag.
        auto main_head = rev(repo, "refs/heads/main", true);
        auto feature_head = rev(repo, "feature", true);
        auto branches = git_lens_branches(repo.string());
        ASSERT_TRUE(branches) << branches.error();
        // The two origin/x entries differ only in their full names and the remote mark. The
        // current branch leads, ahead of alpha.
        EXPECT_EQ(branch_lines(*branches),
            (std::vector<std::string> {
                "main refs/heads/main current origin/main " + main_head,
                "alpha refs/heads/alpha - " + main_head,
                "feature refs/heads/feature origin/feature " + feature_head,
                "origin/x refs/heads/origin/x - " + main_head,
                "origin/feature refs/remotes/origin/feature remote - " + feature_head,
                "origin/main refs/remotes/origin/main remote - " + main_head,
                "origin/x refs/remotes/origin/x remote - " + main_head,
            }));

        // Only the local branch of a name is ever the current one.
        git(repo, {"symbolic-ref", "HEAD", "refs/heads/origin/x"});
        branches = git_lens_branches((repo / ".").string());
        ASSERT_TRUE(branches) << branches.error();
        EXPECT_EQ(branch_lines(*branches).front(), "origin/x refs/heads/origin/x current - " + main_head);
        // Matching HEAD by short name would mark the remote-tracking origin/x as well and give 2.
        EXPECT_EQ(std::ranges::count(*branches, true, &BranchInfo::is_current), 1);

        // A detached HEAD is no branch at all.
        git(repo, {"switch", "-q", "--detach", "feature"});
        branches = git_lens_branches(repo.string());
        ASSERT_TRUE(branches) << branches.error();
        EXPECT_EQ(std::ranges::count(*branches, true, &BranchInfo::is_current), 0);

        fs::create_directories(path("plain"));
        // Unlike the summary, the branch list has nothing to say about a plain folder and returns
        // an error.
        EXPECT_EQ(testing::outcome(git_lens_branches(path("plain").string())),
            "error: Project is not a git repository");
    }

    TEST_F(BranchesTest, AnUpstreamFromTheRepositorysConfigurationCannotSplitOrShiftARecord)
    {
        auto repo = make_repo("repo", {{"a.txt", "a"}});
        git(repo, {"branch", "side"});
        // git config writes these characters escaped; git reads them back as a line feed and a U+001F.
        git(repo, {"config", "remote.origin.url", path("nowhere").string()});
        // Maps the remote's branches to refs/remotes/origin, which lets git name an upstream that
        // was never fetched.
        git(repo, {"config", "remote.origin.fetch", "+refs/heads/*:refs/remotes/origin/*"});
        git(repo, {"config", "branch.main.remote", "origin"});
        // The value holds a line feed, a separator character and text that looks like further
        // fields. The literal is split after \x1f because a hex escape takes in all the hex digits
        // that follow, and a, b and c are such digits.
        git(repo,
            {"config", "branch.main.merge",
                "refs/heads/a\nside\x1f"
                "abc\x1frefs/heads/b"});
        auto head = rev(repo, "main", true);
        auto branches = git_lens_branches(repo.string());
        ASSERT_TRUE(branches) << branches.error();
        // The whole value stays inside the upstream of main, and side keeps its own record, with
        // no upstream.
        EXPECT_EQ(branch_lines(*branches),
            (std::vector<std::string> {
                "main refs/heads/main current origin/a\nside\x1f"
                "abc\x1frefs/heads/b "
                    + head,
                "side refs/heads/side - " + head,
            }));
    }

    TEST(CollectBranches, ReadsWholeRecordsAndSkipsDefaultBranchPointers)
    {
        using namespace std::string_literals;
        // Each field ends in a NUL: name, head, upstream, full name and the current mark, with a
        // line feed between records. "lonely" has too few fields and is dropped, as is
        // origin/HEAD. The last record has no line feed after it and still counts, and the one
        // inside its upstream does not end it.
        auto branches = collect_branches("main\0abc1234\0origin/main\0refs/heads/main\0*\0\n"
                                         " origin/main \0abc1234\0\0refs/remotes/origin/main\0 \0\n"
                                         "lonely\0\n"
                                         "origin/HEAD\0abc1234\0\0refs/remotes/origin/HEAD\0 \0\n"
                                         "side\0abc1234\0up\nstream\x1f\0refs/heads/side\0 \0"s);
        // The spaces around origin/main are trimmed and its empty upstream becomes none. The input
        // has no remote field, so that mark has to come from the full name.
        EXPECT_EQ(branch_lines(branches),
            (std::vector<std::string> {"main refs/heads/main current origin/main abc1234",
                "origin/main refs/remotes/origin/main remote - abc1234",
                "side refs/heads/side up\nstream\x1f abc1234"}));
    }

    TEST(SortBranches, PutsTheCurrentBranchFirstThenLocalThenRemoteInByteOrder)
    {
        auto branch = [](std::string name, bool remote, bool current = false) {
            // The fields not named here keep their defaults, so the order can depend only on the
            // name and the two flags.
            return BranchInfo {.name = std::move(name), .is_current = current, .is_remote = remote};
        };
        // "feature" is current and goes first. Among the rest, Z (0x5A) comes before a (0x61),
        // "main" before the longer "main-2", and the name starting with byte 0xC3 after all ASCII
        // ones. Remote branches follow, whatever their names.
        std::vector<BranchInfo> branches {branch("origin/main", true), branch("main", false),
            branch("origin/feature", true), branch("feature", false, true), branch("alpha", false),
            branch("Zeta", false), branch("main-2", false), branch("\xC3\xA9t\xC3\xA9", false)};
        sort_branches(branches);
        std::vector<std::string> names;
        for (auto const& sorted : branches)
            names.push_back(sorted.name);
        EXPECT_EQ(names,
            (std::vector<std::string> {"feature", "Zeta", "alpha", "main", "main-2", "\xC3\xA9t\xC3\xA9",
                "origin/feature", "origin/main"}));
    }

} // namespace
} // namespace kestrow
