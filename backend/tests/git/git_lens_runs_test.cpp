#include "git/branches.h"
#include "git/commits.h"
#include "git/merge_conflicts.h"
#include "git/summary.h"
#include "git/worktrees.h"
#include "project/project_status.h"

#include "git/git_lens_fixture.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace kestrow {
namespace {

    namespace fs = std::filesystem;

    // Starting a process is the dearest part of a look at a small repository (on some machines starts do
    // not even run side by side), so the panel's looks start as few runs of git as they can. A git on PATH
    // that notes each run and hands it to the real one counts them.
    class GitLensRunsTest : public testing::GitLensTest {
    protected:
        GitLensRunsTest()
        {
            testing::write_script(path("bin") / "git",
                "printf '%s\\n' \"$*\" >> \"$GIT_RUNS_LOG\"\nexec /usr/bin/git \"$@\"\n");
            environment().set("GIT_RUNS_LOG", path("runs").string());
            environment().set("PATH", path("bin").string() + ":/usr/bin:/bin");
        }

        // The runs of git that `look` started, a line each.
        std::vector<std::string> runs_of(std::function<void()> const& look)
        {
            fs::remove(path("runs"));
            look();
            std::vector<std::string> runs;
            std::ifstream log(path("runs"));
            for (std::string line; std::getline(log, line);)
                runs.push_back(line);
            return runs;
        }
    };

    TEST_F(GitLensRunsTest, EachLookOfThePanelStartsFewRunsOfGit)
    {
        auto repo = make_repo("repo", {{"a.txt", "a\n"}});
        add_remote(repo);
        testing::write_file(repo / "a.txt", "changed\n");
        auto root = repo.string();

        // The repository's configuration and places, then what the look itself asks.
        struct Case {
            std::string_view look;
            std::function<bool()> run;
            std::size_t most;
        };
        Case const cases[] = {
            {"summary", [&] { return git_lens_summary(root).has_value(); }, 5},
            {"status", [&] { return project_status(root).has_value(); }, 4},
            {"branches", [&] { return git_lens_branches(root).has_value(); }, 3},
            {"worktrees", [&] { return git_lens_worktrees(root).has_value(); }, 3},
            {"commits", [&] { return git_lens_commits(root, true, 120).has_value(); }, 3},
            {"conflicted files", [&] { return git_lens_conflicted_files(root).has_value(); }, 3},
        };
        for (auto const& [look, run, most] : cases) {
            bool answered = false;
            auto runs = runs_of([&] { answered = run(); });
            EXPECT_TRUE(answered) << look;
            EXPECT_LE(runs.size(), most) << look << ":\n" << ::testing::PrintToString(runs);
        }
    }

} // namespace
} // namespace kestrow
