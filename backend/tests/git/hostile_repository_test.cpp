#include "app/command_table.h"
#include "git/repository.h"
#include "support/calls.h"
#include "support/git_sandbox.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iostream>
#include <set>
#include <sys/stat.h>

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

    // Driver names as a repository may write them: git cuts "-c name=value" at its first "=", and a name
    // may hold dots and quotes.
    constexpr std::string_view odd_filter = "odd.na\"me=1";
    constexpr std::string_view process_filter = "pro.cess";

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
        // notes.txt names a diff driver and a filter driver, same.txt a filter driver of its own, and the
        // files of the submodule sub name filter drivers of the submodule's; only the hostile copy's
        // configuration defines them. The copy's indexes no longer match its files' inodes, so a status there
        // reads same.txt and the submodule's files again, through their filters.
        fs::path make_conflicted_repo()
        {
            auto repo = make_repo("clean/repo",
                {{"notes.txt", "one\n"}, {"conflict.txt", "base\n"}, {"same.txt", "same\n"},
                    {".gitattributes",
                        "notes.txt diff=canary filter=" + std::string(odd_filter)
                            + "\nsame.txt filter=" + std::string(process_filter) + "\n"}});
            auto sub = make_repo("clean/sub",
                {{"cleaned.txt", "c\n"}, {"processed.txt", "p\n"},
                    {".gitattributes", "cleaned.txt filter=sub-clean\nprocessed.txt filter=sub-process\n"}});
            git(repo, {"-c", "protocol.file.allow=always", "submodule", "add", "-q", sub.string(), "sub"});
            git(repo, {"commit", "-q", "-m", "submodule"});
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
            set("diff.canary.command", canary("diff-command"));
            auto filter = "filter." + std::string(odd_filter);
            set(filter + ".clean", canary("filter-clean", "cat"));
            set(filter + ".smudge", canary("filter-smudge", "cat"));
            set(filter + ".required", "true");
            // A long-running filter that leaves at once: git cannot use it, and a required one stops git.
            set("filter." + std::string(process_filter) + ".process", canary("filter-process", "exit 1"));
            set("filter." + std::string(process_filter) + ".required", "true");
            set("credential.helper", canary("credential-helper"));
            set("gpg.program", canary("gpg-program", "exit 1"));
            set("log.showSignature", "true");
            set("protocol.allow", "always");
            set("remote.origin.url", "ext::" + canary("ext-remote", "exit 1") + " %S");
            set("remote.origin.pushurl", "ext::" + canary("ext-remote", "exit 1") + " %S");
            // In the submodule's own configuration, which git reads when it looks into the submodule.
            git(repo / "sub", {"config", "filter.sub-clean.clean", canary("sub-filter-clean", "cat")});
            git(repo / "sub",
                {"config", "filter.sub-process.process", canary("sub-filter-process", "exit 1")});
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

        // Moves every work-tree file's time back an hour further than the last call did, so that git reads
        // each file again: a status writes back the times of the files it read, and a later look would
        // otherwise trust the index and pass a filter by.
        void make_index_stale()
        {
            ++m_times_moved;
            auto when = fs::file_time_type::clock::now() - std::chrono::hours(m_times_moved);
            for (auto it = fs::recursive_directory_iterator(m_hostile);
                 it != fs::recursive_directory_iterator(); ++it) {
                if (it->path().filename() == ".git")
                    it.disable_recursion_pending();
                else if (it->is_regular_file())
                    fs::last_write_time(it->path(), when);
            }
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
        int m_times_moved = 0;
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

        // Plain git does start the canaries, so the configuration above is live. Each runs alone: a required
        // filter that fails stops git before it reaches the next file.
        std::pair<std::string_view, std::string_view> const controls[] = {
            {"status", "fsmonitor"},
            {"hash-object same.txt", "filter-process"},
            {"hash-object notes.txt", "filter-clean"},
            // A file's own diff driver comes before diff.external.
            {"diff HEAD -- notes.txt", "diff-command"},
            {"diff HEAD -- conflict.txt", "diff-external"},
            {"cat-file --textconv HEAD:notes.txt", "textconv"},
            {"cat-file --filters HEAD:notes.txt", "filter-smudge"},
            {"log -1", "gpg-program"},
            // Limited to the submodule, a status stops at no filter of the top repository.
            {"status -- sub", "sub-filter-clean"},
            {"status -- sub", "sub-filter-process"},
        };
        for (auto const& [look, canary] : controls) {
            make_index_stale();
            (void)run_process(ProcessRequest {
                .argv = {"/bin/sh", "-c", "git " + std::string(look)}, .working_dir = m_hostile});
            EXPECT_TRUE(canaries_that_ran().contains(std::string(canary))) << look << ": " << canary;
            clear_canaries();
        }
    }

    // git records a link as the path it holds; the file it points to, anywhere on the machine, is never read.
    TEST_F(HostileRepositoryTest, AnUntrackedLinkCountsAsThePathItHolds)
    {
        std::string passwd;
        for (int line = 0; line < 24; ++line)
            passwd += "user" + std::to_string(line) + ":x:1000:1000::/home:/bin/sh\n";
        write_file(path("outside/passwd"), passwd);
        fs::create_symlink(path("outside/passwd"), m_hostile / "passwd-link");
        auto status = answer_text("project_status", {}, m_hostile);
        EXPECT_NE(status.find(R"({"path":"passwd-link","oldPath":null,"status":"??","additions":1,)"),
            std::string::npos)
            << status;
    }

    // An archive cannot know where it is unpacked, but a relative work tree reaches the folders around it:
    // the one it was unpacked in (a downloads folder in the home folder) and those above.
    TEST_F(HostileRepositoryTest, AWorkTreeSetOutsideTheProjectIsRefusedAndNothingThereIsReadOrWritten)
    {
        auto around = m_hostile.parent_path();
        write_file(around / ".ssh/id_ed25519", "private key\n");
        write_file(around / ".netrc", "machine example.com password secret\n");
        std::pair<std::string_view, nlohmann::json> const calls[] = {
            {"project_status", {}},
            {"project_file_pair", {{"relativePath", ".ssh/id_ed25519"}}},
            {"git_lens_summary", {}},
            {"git_lens_conflicted_files", {}},
            {"git_lens_file_stages", {{"filePath", ".netrc"}}},
            {"git_lens_resolve_conflict", {{"filePath", ".netrc"}, {"content", "written\n"}}},
            {"git_lens_accept_version", {{"filePath", ".netrc"}, {"stage", 3}}},
            {"git_lens_checkout_branch", {{"branchName", "feature"}, {"isRemote", false}}},
            {"git_lens_pull", {}},
        };
        // Relative to the git folder: "../.." is the folder the project was unpacked in.
        for (auto const& work_tree : {std::string("../.."), path("elsewhere").string()}) {
            fs::create_directories(path("elsewhere"));
            git(m_hostile, {"config", "core.worktree", work_tree});
            for (auto const& [command, args] : calls)
                EXPECT_EQ(answer_text(command, args, m_hostile), "error: " + std::string(work_tree_elsewhere))
                    << work_tree << ": " << command;
        }
        EXPECT_EQ(read_file(around / ".netrc"), "machine example.com password secret\n");
        std::set<std::string> around_files;
        for (auto const& entry : fs::recursive_directory_iterator(around))
            around_files.insert(fs::relative(entry.path(), around).string());
        for (auto const& name : around_files)
            EXPECT_TRUE(
                name == ".ssh" || name == ".ssh/id_ed25519" || name == ".netrc" || name.starts_with("repo"))
                << name;
        EXPECT_TRUE(fs::is_empty(path("elsewhere")));

        // A submodule's git folder names the submodule's folder as its work tree, and a linked worktree's
        // .git file names its git folder; opened as projects, those folders are the top level as usual.
        git(m_hostile, {"config", "--unset", "core.worktree"});
        git(m_clean, {"worktree", "add", "-q", "-b", "linked", path("linked").string(), "HEAD"});
        for (auto const& project : {m_hostile / "sub", path("linked")}) {
            auto status = answer_text("project_status", {}, project);
            EXPECT_NE(status.find(R"("isGitRepo":true)"), std::string::npos) << status;
        }
    }

    // git waits without end to open a FIFO, so a FIFO the configuration names is refused before any look, in
    // the repository's own file and in the files it includes.
    TEST_F(HostileRepositoryTest, AFifoTheConfigurationNamesIsNeverOpened)
    {
        ASSERT_EQ(::mkfifo((m_hostile / ".cache-pipe").c_str(), 0600), 0);
        write_file(m_hostile / "included.cfg", "[include]\n\tpath = .cache-pipe\n");
        std::pair<std::string, std::string> const settings[] = {
            {"core.excludesFile", ".cache-pipe"},
            {"core.attributesFile", ".cache-pipe"},
            {"mailmap.file", ".cache-pipe"},
            {"include.path", "../.cache-pipe"},
            {"includeIf.onbranch:main.path", "../included.cfg"},
        };
        std::string_view const looks[] = {"project_status", "project_file_pair", "git_lens_summary",
            "git_lens_branches", "git_lens_commits", "git_lens_conflicted_files", "git_lens_file_stages"};
        // git itself would open the FIFO to change a configuration that includes it: each setting is undone
        // by putting the file back.
        auto config = m_hostile / ".git" / "config";
        auto unchanged = read_file(config);
        for (auto const& [key, value] : settings) {
            git(m_hostile, {"config", key, value});
            for (auto const& [command, args] : automatic_calls()) {
                if (std::ranges::find(looks, command) == std::end(looks))
                    continue;
                EXPECT_TRUE(answer_text(command, args, m_hostile)
                                .starts_with("error: The repository's configuration names <root>/"))
                    << key << ": " << command;
            }
            write_file(config, unchanged);
        }
    }

    // A FIFO the configuration does not name, which git opens all the same: the look is stopped at its time
    // limit and fails, its git gone with it.
    TEST_F(HostileRepositoryTest, ALookThatWaitsIsStoppedAtItsTimeLimit)
    {
        ASSERT_EQ(::mkfifo((m_hostile / ".gitignore").c_str(), 0600), 0);
        auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(answer_text("project_status", {}, m_hostile), "error: " + std::string(look_stopped_text));
        EXPECT_GE(std::chrono::steady_clock::now() - started, git_look_time_limit);
        // Nobody holds the FIFO open for reading any more: opening it to write finds no reader.
        int writer = ::open((m_hostile / ".gitignore").c_str(), O_WRONLY | O_NONBLOCK);
        EXPECT_EQ(writer, -1);
        EXPECT_EQ(errno, ENXIO);
    }

    TEST_F(HostileRepositoryTest, OperationsTheUserStartsRunOnlyWhatGitUsersExpect)
    {
        std::pair<std::string_view, nlohmann::json> const operations[] = {
            {"git_lens_accept_version", {{"filePath", "conflict.txt"}, {"stage", 3}}},
            {"git_lens_resolve_conflict", {{"filePath", "conflict.txt"}, {"content", "resolved\n"}}},
            {"git_lens_commit_merge", {}},
            {"git_lens_checkout_branch", {{"branchName", "feature"}, {"isRemote", false}}},
            {"git_lens_merge_branch", {{"fromBranch", "feature"}, {"toBranch", "main"}}},
            {"git_lens_rebase_branch", {{"upstreamBranch", "main"}, {"branchToRebase", "feature"}}},
            {"git_lens_cherry_pick", {{"commitHash", "feature"}, {"targetBranch", "main"}}},
            {"git_lens_ensure_worktree", {{"branchName", "feature"}, {"isRemote", false}}},
            {"git_lens_fetch", {}},
            {"git_lens_pull", {}},
            {"git_lens_push", {}},
        };
        for (auto const& [command, operation_args] : operations) {
            auto args = operation_args;
            args["rootPath"] = m_hostile.string();
            (void)run_entry(*command_table().find(command), args);
            auto ran = canaries_that_ran();
            std::string listed;
            for (auto const& name : ran)
                listed += " " + name;
            std::cout << command << " ran:" << listed << "\n";
            // Hooks, filters, the file-system monitor and the remote's own transport are what a user of git
            // expects these to start; nothing that only pages or shows differences may run.
            for (auto const* never : {"pager", "diff-external", "diff-command", "textconv", "gpg-program"})
                EXPECT_FALSE(ran.contains(never)) << command << ": " << never;
            clear_canaries();
        }
    }

} // namespace
} // namespace kestrow::testing
