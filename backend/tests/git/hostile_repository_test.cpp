#include "app/command_table.h"
#include "support/calls.h"
#include "support/git_sandbox.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>
#include <set>

namespace kestrow::testing {
namespace {

    namespace fs = std::filesystem;

    // Every hook git knows; the hostile repository's hooks folder holds them all.
    constexpr std::string_view hook_names[] = {"applypatch-msg", "pre-applypatch", "post-applypatch",
        "pre-commit", "pre-merge-commit", "prepare-commit-msg", "commit-msg", "post-commit", "pre-rebase",
        "post-checkout", "post-merge", "pre-push", "pre-receive", "update", "proc-receive", "post-receive",
        "post-update", "reference-transaction", "push-to-checkout", "pre-auto-gc", "post-rewrite",
        "sendemail-validate", "fsmonitor-watchman", "post-index-change"};

    // The calls the app makes on its own when a folder is opened or shown, with their arguments.
    struct AutomaticCall {
        std::string_view command;
        nlohmann::json args;
    };

    std::vector<AutomaticCall> automatic_calls()
    {
        return {
            {"project_status", {}},
            {"project_file_tree", {}},
            {"project_file_snapshot", {}},
            {"project_file_pair", {{"relativePath", "notes.txt"}}},
            {"project_read_file", {{"relativePath", "notes.txt"}}},
            {"git_lens_summary", {}},
            {"git_lens_branches", {}},
            {"git_lens_worktrees", {}},
            {"git_lens_commits", {{"allBranches", true}}},
            {"git_lens_conflicted_files", {}},
            {"git_lens_file_stages", {{"filePath", "conflict.txt"}}},
            {"project_skill_state", {}},
        };
    }

    // A repository whose own configuration points every key that can start a program at a canary script,
    // beside an identical copy without that configuration.
    class HostileRepositoryTest : public GitTest {
    protected:
        void SetUp() override
        {
            // Fixed dates, so both copies print the same relative times.
            environment().set("GIT_AUTHOR_DATE", "2020-01-01T00:00:00Z");
            environment().set("GIT_COMMITTER_DATE", "2020-01-01T00:00:00Z");
            m_clean = make_conflicted_repo();
            // The same folder name, so answers that name the folder agree.
            m_hostile = path("hostile/repo");
            fs::create_directories(m_hostile.parent_path());
            auto copy
                = run_process(ProcessRequest {.argv = {"cp", "-a", m_clean.string(), m_hostile.string()}});
            ASSERT_TRUE(copy && copy->succeeded());
            fs::create_directories(path("canaries"));
            make_hostile(m_hostile);
        }

        // Main and feature both changed conflict.txt, and the merge of feature stopped at the conflict; the
        // last commit carries a signature, notes.txt has an unstaged change and new.txt is untracked.
        fs::path make_conflicted_repo()
        {
            auto repo = make_repo("clean/repo",
                {{"notes.txt", "one\n"}, {"conflict.txt", "base\n"}, {".gitattributes", "* diff=canary\n"}});
            git(repo, {"checkout", "-q", "-b", "feature"});
            write_file(repo / "conflict.txt", "theirs\n");
            git(repo, {"commit", "-q", "-am", "theirs"});
            git(repo, {"checkout", "-q", "main"});
            write_file(repo / "conflict.txt", "ours\n");
            git(repo, {"commit", "-q", "-am", "ours"});
            sign_head(repo);
            auto merge = run_process(
                ProcessRequest {.argv = {"git", "merge", "-q", "feature"}, .working_dir = repo});
            EXPECT_TRUE(merge && !merge->succeeded()) << "the merge should stop at the conflict";
            write_file(repo / "notes.txt", "one\ntwo\n");
            write_file(repo / "new.txt", "new\n");
            return repo;
        }

        // Rewrites HEAD with a signature header, so that reading the history with signatures shown would
        // start the signature program.
        void sign_head(fs::path const& repo)
        {
            auto signed_commit = run_process(ProcessRequest {
                .argv = {"/bin/sh", "-c",
                    "git cat-file commit HEAD | sed '/^committer /a gpgsig -----BEGIN PGP SIGNATURE-----\\n "
                    "AAAA\\n -----END PGP SIGNATURE-----' | git hash-object -t commit -w --stdin"},
                .working_dir = repo,
            });
            ASSERT_TRUE(signed_commit && signed_commit->succeeded());
            git(repo, {"update-ref", "HEAD", signed_commit->out.substr(0, signed_commit->out.find('\n'))});
        }

        // A script that leaves a file named `name` among the canaries, then does `then`.
        std::string canary(std::string const& name, std::string_view then = "exit 0")
        {
            auto script = path("canary-scripts") / name;
            write_script(
                script, "echo ran > '" + (path("canaries") / name).string() + "'\n" + std::string(then));
            return script.string();
        }

        void make_hostile(fs::path const& repo)
        {
            auto set = [&](std::string const& key, std::string const& value) {
                git(repo, {"config", key, value});
            };
            set("core.fsmonitor", canary("fsmonitor", "exit 1"));
            set("core.sshCommand", canary("ssh-command", "exit 1"));
            set("core.pager", canary("pager", "cat"));
            set("diff.external", canary("diff-external"));
            set("diff.canary.textconv", canary("textconv", "cat \"$1\""));
            set("credential.helper", canary("credential-helper"));
            set("gpg.program", canary("gpg-program", "exit 1"));
            set("log.showSignature", "true");
            set("protocol.allow", "always");
            set("remote.origin.url", "ext::" + canary("ext-remote", "exit 1") + " %S");
            set("remote.origin.pushurl", "ext::" + canary("ext-remote", "exit 1") + " %S");
            auto hooks = path("hooks");
            fs::create_directories(hooks);
            for (auto hook : hook_names)
                fs::copy_file(canary("hook-" + std::string(hook)), hooks / hook);
            set("core.hooksPath", hooks.string());
        }

        [[nodiscard]] std::set<std::string> canaries_that_ran() const
        {
            std::set<std::string> names;
            for (auto const& entry : fs::directory_iterator(path("canaries")))
                names.insert(entry.path().filename().string());
            return names;
        }

        void clear_canaries() const
        {
            for (auto const& entry : fs::directory_iterator(path("canaries")))
                fs::remove(entry.path());
        }

        // The command's answer as text, the repository's own path written as "<root>".
        static std::string answer_text(std::string_view command, nlohmann::json args, fs::path const& repo)
        {
            args["rootPath"] = repo.string();
            auto const* entry = command_table().find(command);
            EXPECT_NE(entry, nullptr) << command;
            auto answer = run_entry(*entry, args);
            auto text = answer ? *answer : "error: " + answer.error();
            for (auto at = text.find(repo.string()); at != std::string::npos; at = text.find(repo.string()))
                text.replace(at, repo.string().size(), "<root>");
            return text;
        }

        fs::path m_clean;
        fs::path m_hostile;
    };

    TEST_F(HostileRepositoryTest, AutomaticCallsRunNoCanaryAndAnswerAsInACleanRepository)
    {
        for (auto const& [command, args] : automatic_calls()) {
            auto clean = answer_text(command, args, m_clean);
            auto hostile = answer_text(command, args, m_hostile);
            EXPECT_EQ(hostile, clean) << command;
            EXPECT_EQ(canaries_that_ran(), std::set<std::string> {}) << command;
            clear_canaries();
        }

        // The same looks taken by plain git do start the canaries, so the configuration above is live.
        for (auto const& look : {"status", "diff HEAD", "log -1"})
            (void)run_process(ProcessRequest {
                .argv = {"/bin/sh", "-c", std::string("git ") + look}, .working_dir = m_hostile});
        auto control = canaries_that_ran();
        for (auto const* expected : {"fsmonitor", "diff-external", "gpg-program"})
            EXPECT_TRUE(control.contains(expected)) << expected;
    }

    TEST_F(HostileRepositoryTest, OperationsTheUserStartsRunOnlyWhatGitUsersExpect)
    {
        auto root = m_hostile.string();
        auto run = [&](std::string_view command, nlohmann::json args) {
            args["rootPath"] = root;
            (void)run_entry(*command_table().find(command), args);
        };
        run("git_lens_resolve_conflict", {{"filePath", "conflict.txt"}, {"content", "resolved\n"}});
        run("git_lens_commit_merge", {});
        run("git_lens_checkout_branch", {{"branchName", "feature"}, {"isRemote", false}});
        run("git_lens_merge_branch", {{"fromBranch", "feature"}, {"toBranch", "main"}});
        run("git_lens_rebase_branch", {{"upstreamBranch", "main"}, {"branchToRebase", "feature"}});
        run("git_lens_cherry_pick", {{"commitHash", "feature"}, {"targetBranch", "main"}});
        run("git_lens_fetch", {});
        run("git_lens_pull", {});
        run("git_lens_push", {});

        auto ran = canaries_that_ran();
        std::string listed;
        for (auto const& name : ran)
            listed += (listed.empty() ? "" : " ") + name;
        std::cout << "user operations ran: " << listed << "\n";
        // Hooks, the file-system monitor and the remote's own transport are what a user of git expects these
        // to start; nothing that only pages or shows differences may run.
        for (auto const* never : {"pager", "diff-external", "textconv", "gpg-program"})
            EXPECT_FALSE(ran.contains(never)) << never;
    }

} // namespace
} // namespace kestrow::testing
