/*
 * Runs the checkout, cherry-pick, merge and rebase commands against real repositories and checks
 * which branch is checked out afterwards as well as what the command answers. The fixture builds
 * three branches that fork from one commit, and the tests add remotes, hooks or further branches
 * as they need them. Answers come at two levels: an error for input that is refused before git
 * acts on it, and a result with a success flag and git's output for the rest. Most tests therefore
 * assert that there is an answer before they look at its flag.
 */
#include "git/branch_operations.h"

#include "git/git_lens_fixture.h"
#include "support/outcome.h"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

    using testing::write_file;
    namespace fs = std::filesystem;

    // main with a feature branch one commit ahead and another branch that conflicts with main.
    class BranchOperationsTest : public testing::GitLensTest {
    protected:
        // The body can use repo because its initializer further down has already run. All three
        // branches share the commit with "base" in a.txt. Main and clash each rewrite that line,
        // so merging them conflicts, while feature adds a file of its own and merges without
        // trouble.
        BranchOperationsTest()
        {
            git(repo, {"switch", "-q", "-c", "feature"});
            commit(repo, "feature.txt", "f\n", "feature work");
            git(repo, {"switch", "-q", "-c", "clash", "main"});
            commit(repo, "a.txt", "clash\n", "clash on a");
            git(repo, {"switch", "-q", "main"});
            commit(repo, "a.txt", "main\n", "main on a");
        }

        // The line feed git prints is kept, so callers compare with "main\n". On a detached HEAD
        // git prints nothing and this is the empty string.
        std::string current() { return git(repo, {"branch", "--show-current"}); }

        // The number of times HEAD moved to another branch or commit.
        std::size_t switches()
        {
            // Git writes "checkout: moving from A to B" in the reflog for a switch, also when the
            // command was git switch. Commits and merges are logged under other subjects and do
            // not count.
            auto log = git(repo, {"reflog", "--format=%gs"});
            std::size_t count = 0;
            for (std::size_t at = log.find("checkout: moving"); at != std::string::npos;
                 at = log.find("checkout: moving", at + 1))
                ++count;
            return count;
        }

        fs::path repo = make_repo("repo", {{"a.txt", "base\n"}});
    };

    TEST_F(BranchOperationsTest, CheckoutSwitchesToALocalOrANewTrackingBranch)
    {
        // The branch is pushed under a new name, so remote-only exists as origin/remote-only and
        // has no local branch yet.
        add_remote(repo);
        git(repo, {"push", "-q", "origin", "feature:remote-only"});
        git(repo, {"fetch", "-q"});

        auto local = git_lens_checkout_branch(repo.string(), "  feature\n", false);
        ASSERT_TRUE(local) << local.error();
        EXPECT_TRUE(local->success) << local->err;
        EXPECT_EQ(current(), "feature\n");

        // With the last argument true, the remote's name is dropped from the new local branch,
        // which gets origin/remote-only as its upstream. The root is spelled with a trailing "/."
        // here, which must work as well.
        auto tracking = git_lens_checkout_branch((repo / ".").string(), "origin/remote-only", true);
        ASSERT_TRUE(tracking) << tracking.error();
        EXPECT_TRUE(tracking->success) << tracking->err;
        EXPECT_EQ(current(), "remote-only\n");
        EXPECT_EQ(git(repo, {"rev-parse", "--abbrev-ref", "@{u}"}), "origin/remote-only\n");

        // A branch git cannot find is no error of the call: there is an answer, with success false
        // and git's own words in err.
        auto missing = git_lens_checkout_branch(repo.string(), "nope", false);
        ASSERT_TRUE(missing) << missing.error();
        EXPECT_FALSE(missing->success);
        EXPECT_NE(missing->err.find("nope"), std::string::npos) << missing->err;

        // The name is checked before the folder.
        using namespace std::string_literals;
        // The s suffix keeps the full length of "a\0b". As a plain char pointer it would end at
        // the null and pass for the valid name "a".
        for (auto const& name : {""s, "  "s, "-f"s, "a\0b"s})
            EXPECT_EQ(testing::outcome(git_lens_checkout_branch(path("missing").string(), name, false)),
                "error: Invalid branch name");
    }

    TEST_F(BranchOperationsTest, CherryPickChecksTheHashAndTheLocalTarget)
    {
        // The refused ids are each wrong in one way: six digits where seven are the least, a
        // letter g among seven characters, a leading dash that git would read as an option, and
        // blanks.
        auto hash = rev(repo, "feature");
        std::pair<std::string, std::string> const refused[] = {
            {hash.substr(0, 6), "error: Invalid commit hash"},
            {"abcdefg", "error: Invalid commit hash"},
            {"-" + hash.substr(0, 7), "error: Invalid commit hash"},
            {"  ", "error: Invalid commit hash"},
        };
        for (auto const& [commit_hash, expected] : refused)
            EXPECT_EQ(testing::outcome(git_lens_cherry_pick(repo.string(), commit_hash, "main")), expected)
                << commit_hash;
        EXPECT_EQ(testing::outcome(git_lens_cherry_pick(repo.string(), hash, "-main")),
            "error: Invalid target branch");

        add_remote(repo);
        git(repo, {"push", "-q", "origin", "feature:remote-only"});
        git(repo, {"fetch", "-q"});
        auto remote_only = git_lens_cherry_pick(repo.string(), hash, "origin/remote-only");
        ASSERT_TRUE(remote_only) << remote_only.error();
        // The hash and the name are both well formed here, so this is an answer with success false
        // instead of an error. HEAD must still be on main, as no switch is made for a target
        // without a local branch.
        EXPECT_EQ(testing::answer_json(remote_only),
            R"({"success":false,"stdout":"","stderr":"Target branch 'origin/remote-only' was not found locally."})");
        EXPECT_EQ(current(), "main\n");

        // A seven-digit and a full id are both accepted; the target stays checked out.
        git(repo, {"switch", "-q", "feature"});
        for (auto const& commit_hash : {hash.substr(0, 7), hash}) {
            // Puts target back on main for the second round, where the change would otherwise be
            // there already and the pick would come out empty. Git refuses to force a branch that
            // is checked out, which is why the round ends by switching to feature.
            git(repo, {"branch", "-f", "target", "main"});
            auto picked = git_lens_cherry_pick(repo.string(), " " + commit_hash + " ", "target");
            ASSERT_TRUE(picked) << picked.error();
            EXPECT_TRUE(picked->success) << picked->err;
            EXPECT_FALSE(picked->out.empty());
            EXPECT_EQ(current(), "target\n");
            // Main has no feature.txt, so on target the file can only come from the picked commit.
            EXPECT_TRUE(fs::exists(repo / "feature.txt"));
            git(repo, {"switch", "-q", "feature"});
        }
    }

    TEST_F(BranchOperationsTest, MergeGoesBackToTheStartOnlyAfterASuccess)
    {
        // Into the current branch: no switch before or after.
        auto before = switches();
        auto into_current = git_lens_merge_branch(repo.string(), "feature", "main");
        ASSERT_TRUE(into_current) << into_current.error();
        EXPECT_TRUE(into_current->success) << into_current->err;
        EXPECT_EQ(switches(), before);

        // Into another branch: there and back.
        git(repo, {"branch", "-f", "other", "feature~1"});
        auto into_other = git_lens_merge_branch(repo.string(), "feature", "other");
        ASSERT_TRUE(into_other) << into_other.error();
        EXPECT_TRUE(into_other->success) << into_other->err;
        EXPECT_EQ(current(), "main\n");
        // Other stood on the commit where feature began, so the merge is a fast-forward and both
        // names end on the same commit.
        EXPECT_EQ(rev(repo, "other"), rev(repo, "feature"));
        EXPECT_EQ(switches(), before + 2);

        // A conflict leaves the target checked out with the merge in progress.
        auto conflict = git_lens_merge_branch(repo.string(), "main", "clash");
        // A conflict, too, is an answer and not an error. Both branches changed the one line of
        // a.txt, and git reports that on stdout, so the text is looked for in out.
        ASSERT_TRUE(conflict) << conflict.error();
        EXPECT_FALSE(conflict->success);
        EXPECT_NE(conflict->out.find("CONFLICT"), std::string::npos) << conflict->out;
        EXPECT_EQ(current(), "clash\n");
        EXPECT_TRUE(fs::exists(repo / ".git/MERGE_HEAD"));

        EXPECT_EQ(testing::outcome(git_lens_merge_branch(repo.string(), "-x", "main")),
            "error: Invalid from branch");
        EXPECT_EQ(
            testing::outcome(git_lens_merge_branch(repo.string(), "x", " ")), "error: Invalid to branch");
    }

    TEST_F(BranchOperationsTest, RebaseFromADetachedHeadReturnsToThatCommit)
    {
        // Main~1 is the fork commit, so HEAD is on no branch and there is no name to go back to,
        // just a commit id.
        git(repo, {"switch", "-q", "--detach", "main~1"});
        auto start = rev(repo, "HEAD");
        auto rebased = git_lens_rebase_branch(repo.string(), "main", "feature");
        ASSERT_TRUE(rebased) << rebased.error();
        EXPECT_TRUE(rebased->success) << rebased->err;
        // Feature holds one commit of its own, so after the rebase its parent must be the tip of
        // main.
        EXPECT_EQ(rev(repo, "feature~1"), rev(repo, "main"));
        EXPECT_EQ(current(), "");
        EXPECT_EQ(rev(repo, "HEAD"), start);

        EXPECT_EQ(testing::outcome(git_lens_rebase_branch(repo.string(), "main\x7f", "feature")),
            "error: Invalid upstream branch");
        EXPECT_EQ(testing::outcome(git_lens_rebase_branch(repo.string(), "main", "-feature")),
            "error: Invalid target branch");
    }

    TEST_F(BranchOperationsTest, AFailedReturnIsReportedBesideTheSuccess)
    {
        // On the target a hook leaves an untracked file that main tracks, so main cannot be checked out
        // again.
        commit(repo, "block.txt", "tracked on main\n", "block");
        commit(repo, "more.txt", "m\n", "more on main");
        // Git passes the exit status of post-checkout on as that of the switch. The final exit 0
        // keeps switches to other branches, where the test in brackets is false, from looking like
        // failures.
        testing::write_script(repo / ".git/hooks/post-checkout",
            "[ \"$(git branch --show-current)\" = feature ] && echo untracked > block.txt; exit 0");
        git(repo, {"switch", "-q", "-c", "incoming", "feature"});
        commit(repo, "incoming.txt", "i\n", "incoming");
        git(repo, {"switch", "-q", "main"});

        // Incoming is one commit ahead of feature, so the merge itself succeeds. Going back to
        // main then fails, because git will not overwrite the untracked block.txt.
        auto merged = git_lens_merge_branch(repo.string(), "incoming", "feature");
        ASSERT_TRUE(merged) << merged.error();
        EXPECT_TRUE(merged->success);
        EXPECT_EQ(current(), "feature\n");
        EXPECT_EQ(rev(repo, "feature"), rev(repo, "incoming"));
        // Searching from the end skips whatever git wrote to stderr before the note about the
        // return.
        auto last_line = merged->err.substr(merged->err.rfind("Stayed on"));
        EXPECT_TRUE(last_line.starts_with("Stayed on feature: switching back to main failed: "))
            << merged->err;
        EXPECT_NE(last_line.find("block.txt"), std::string::npos) << merged->err;
    }

} // namespace
} // namespace kestrow
