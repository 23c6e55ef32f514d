/*
 * Runs the conflict calls against real repositories built in the fixture's folder. Most setups
 * make two branches change the same file and stop a merge, rebase, cherry-pick or revert halfway;
 * the size test writes unmerged entries into the index instead. From there the path is the same as
 * a user's: list the conflicted files, read their stages, settle each by taking a side or writing
 * content, then commit. The order matters, since a commit only goes through once the list is
 * empty. Answers are compared as JSON text or as an "error: " line, then checked against the work
 * tree, the index and the log.
 */
#include "git/merge_conflicts.h"

#include "git/branch_operations.h"
#include "git/conflict_operation.h"
#include "git/git_lens_fixture.h"
#include "project_files/file_text.h"
#include "support/outcome.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace kestrow {
namespace {

    using testing::read_file;
    using testing::write_file;
    namespace fs = std::filesystem;

    // A merge stopped on four conflicts, seen from the project folder "sub" below the top level: a content
    // conflict, a file modified here and deleted there, an executable script, and a file named "-A" at the
    // top. An untracked file lies beside them.
    class MergeConflictsTest : public testing::GitLensTest {
    protected:
        // Members are initialized before this body runs, so repo is already a repository with its
        // files tracked. That matters because commit -a picks up changes to tracked files only.
        MergeConflictsTest()
        {
            ::chmod((repo / "sub/run.sh").c_str(), 0755);
            // Committed before the branches part, so all three stages of run.sh are executable and
            // only its content conflicts.
            git(repo, {"commit", "-q", "-a", "-m", "executable"});
            git(repo, {"switch", "-q", "-c", "theirs"});
            write_file(repo / "sub/a.txt", "theirs\n");
            // The name looks like an option, so a git command that takes it without a separator
            // would misread it.
            write_file(repo / "-A", "dash theirs\n");
            write_file(repo / "sub/run.sh", "echo theirs\n");
            // Deleted here and modified on main below, gone.txt ends up with stages 1 and 2 in the
            // index but no stage 3.
            git(repo, {"rm", "-q", "sub/gone.txt"});
            git(repo, {"commit", "-q", "-a", "-m", "their side"});
            git(repo, {"switch", "-q", "main"});
            write_file(repo / "sub/a.txt", "ours\n");
            write_file(repo / "-A", "dash ours\n");
            write_file(repo / "sub/run.sh", "echo ours\n");
            write_file(repo / "sub/gone.txt", "changed\n");
            git(repo, {"commit", "-q", "-a", "-m", "our side"});
            // A stopped merge is still an answer: the result holds a value and its success flag is
            // false. EXPECT is used because ASSERT returns from the function, which a constructor
            // does not allow.
            auto merge = git_lens_merge_branch(repo.string(), "theirs", "main");
            EXPECT_TRUE(merge && !merge->success);
            write_file(repo / "stray.txt", "not part of the merge\n");
        }

        // Asks from the subfolder, so the answers show whether names are counted from there or
        // from the top level.
        std::string conflicted() { return testing::answer_json(git_lens_conflicted_files(project.string())); }

        std::string stages_of(std::string const& file)
        {
            return testing::answer_json(git_lens_file_stages(project.string(), file));
        }

        // Must stay declared before project, which is computed from it; members are initialized in
        // declaration order.
        fs::path repo = make_repo("repo",
            {{"sub/a.txt", "base\n"}, {"sub/gone.txt", "keep\n"}, {"sub/run.sh", "echo base\n"},
                {"-A", "dash base\n"}});
        fs::path project = repo / "sub";
    };

    TEST_F(MergeConflictsTest, ListsAndReadsTheConflictsRelativeToTheTopLevel)
    {
        // The file at the top is listed although the call starts in sub, and the others keep their
        // "sub/" prefix.
        EXPECT_EQ(conflicted(), R"(["-A","sub/a.txt","sub/gone.txt","sub/run.sh"])");
        // The three sides come from the index, while merged is the working copy with the markers
        // git wrote into it.
        EXPECT_EQ(stages_of("sub/a.txt"),
            R"({"base":"base\n","ours":"ours\n","theirs":"theirs\n",)"
            R"("merged":"<<<<<<< HEAD\nours\n=======\ntheirs\n>>>>>>> theirs\n","format":"text"})");
        // The side that deleted the file has no stage and reads as null, unlike an empty file,
        // which would be "". For merged, git has left the modified version in the work tree.
        EXPECT_EQ(stages_of("sub/gone.txt"),
            R"({"base":"keep\n","ours":"changed\n","theirs":null,"merged":"changed\n","format":"text"})");

        // Written back from the editor, a working copy that is not UTF-8 would change its bytes: only a side
        // can be taken whole, and the answer says why.
        write_file(repo / "sub/a.txt", "caf\xE9\n");
        // 0xE9 starts a three-byte UTF-8 sequence, and the line feed after it breaks that
        // sequence. The stages are still plain text in the index, yet they are withheld as well.
        EXPECT_EQ(stages_of("sub/a.txt"), R"({"base":null,"ours":null,"theirs":null,"merged":"","format":"not-utf8"})");
        // With the working copy gone there is nothing to show as merged, so the call fails rather
        // than answering with the stages alone.
        fs::remove(repo / "sub/gone.txt");
        EXPECT_EQ(stages_of("sub/gone.txt"),
            "error: Failed to read file from disk: No such file or directory (os error 2)");
    }

    // Goes through all four conflicts with both ways of settling them. The list shrinks from four
    // names to two and then to none, and only then is the merge committed.
    TEST_F(MergeConflictsTest, EachFileIsSettledAndStagedAloneThenTheMergeIsCommitted)
    {
        // Success reads as "null" and a failure as "error: " and its text, so one comparison
        // covers both outcomes.
        auto accept = [&](std::string const& file, std::uint8_t stage) {
            return testing::answer_json(git_lens_accept_version(project.string(), file, stage));
        };
        auto resolve = [&](std::string const& file, std::string const& content) {
            return testing::answer_json(git_lens_resolve_conflict(project.string(), file, content));
        };

        // Taken before the refused calls, so that the comparison after them shows the conflicted
        // text was left as it was.
        auto script_before = read_file(repo / "sub/run.sh");
        // In git's index stage 1 is the common base and stage 0 an entry without conflict; neither
        // is a side to take.
        EXPECT_EQ(accept("sub/run.sh", 1), "error: Stage must be 2 (ours) or 3 (theirs)");
        EXPECT_EQ(accept("sub/run.sh", 0), "error: Stage must be 2 (ours) or 3 (theirs)");
        EXPECT_EQ(read_file(repo / "sub/run.sh"), script_before);

        EXPECT_EQ(accept("sub/a.txt", 2), "null");
        EXPECT_EQ(read_file(repo / "sub/a.txt"), "ours\n");
        EXPECT_EQ(accept("-A", 3), "null");
        EXPECT_EQ(read_file(repo / "-A"), "dash theirs\n");
        EXPECT_EQ(git(repo, {"status", "--porcelain", "--", "stray.txt"}), "?? stray.txt\n")
            << "staged one file";
        EXPECT_EQ(conflicted(), R"(["sub/gone.txt","sub/run.sh"])");

        // Content that matches neither side, so the later check on HEAD can only pass if this text
        // was staged and committed.
        EXPECT_EQ(resolve("sub/run.sh", "echo both\n"), "null");
        struct stat info { };
        ASSERT_EQ(::stat((repo / "sub/run.sh").c_str(), &info), 0);
        // The mask drops the file type bits and leaves the permissions. Writing the content must
        // not cost the script its executable bit.
        EXPECT_EQ(info.st_mode & 0777, 0755u);
        // The index keeps its own mode, where 100755 is an executable regular file, so the work
        // tree check above does not cover it.
        EXPECT_TRUE(git(repo, {"ls-files", "-s", "sub/run.sh"}).starts_with("100755 "));
        // Resolving has to work without a working copy, and empty content has to create an empty
        // file, not record a deletion.
        fs::remove(repo / "sub/gone.txt");
        EXPECT_EQ(resolve("sub/gone.txt", ""), "null");
        EXPECT_EQ(read_file(repo / "sub/gone.txt"), "");
        EXPECT_EQ(conflicted(), "[]");

        auto committed = git_lens_commit_merge(project.string());
        // Two levels are checked: whether the call gave an answer at all, which must hold before
        // it is read, and whether git succeeded.
        ASSERT_TRUE(committed) << committed.error();
        EXPECT_TRUE(committed->success) << committed->err;
        // %P prints the parent hashes with spaces between them, so a space means at least two
        // parents and therefore a real merge commit.
        EXPECT_EQ(git(repo, {"log", "-1", "--format=%P"}).find(' ') != std::string::npos, true);
        // git's list of the conflicts is on comment lines, which the commit leaves out.
        EXPECT_EQ(git(repo, {"log", "-1", "--format=%B"}), "Merge branch 'theirs'\n\n");
        EXPECT_EQ(git(repo, {"show", "HEAD:sub/run.sh"}), "echo both\n");

        // The merge is over by now. A second call still returns a value, but one that reports no
        // success.
        auto nothing = git_lens_commit_merge(project.string());
        ASSERT_TRUE(nothing) << nothing.error();
        EXPECT_FALSE(nothing->success);
    }

    TEST_F(MergeConflictsTest, PathsOutsideTheRepositoryAreRefusedBeforeAnythingRuns)
    {
        // Its content is read again at the end, where a write through any of the paths below would
        // show.
        write_file(path("outside.txt"), "outside\n");
        // Paths through this link contain no ".." and start inside the repository; only resolving
        // the link shows that they lead out.
        fs::create_directory_symlink(path(""), repo / "link-out");
        using namespace std::string_literals;
        // The s suffix keeps the bytes after the embedded NUL. Without it the name would end at
        // "sub/a" and the case would test an ordinary path.
        std::pair<std::string, std::string> const cases[] = {
            {"../outside.txt", "error: Path is outside the project root"},
            {path("outside.txt").string(), "error: Path is outside the project root"},
            {"link-out/outside.txt", "error: Path is outside the project root"},
            {"sub/a\0.txt"s, "error: Invalid path"},
        };
        // Reading, resolving and accepting must each refuse a path with the same text. Stage 2 is
        // valid, so the refusal can only be about the path.
        for (auto const& [file, expected] : cases) {
            EXPECT_EQ(stages_of(file), expected) << file;
            EXPECT_EQ(testing::answer_json(git_lens_resolve_conflict(project.string(), file, "x")), expected)
                << file;
            EXPECT_EQ(testing::answer_json(git_lens_accept_version(project.string(), file, 2)), expected)
                << file;
        }
        EXPECT_EQ(read_file(path("outside.txt")), "outside\n");
        // A folder inside the repository passes the path check and fails only when the content is
        // to be written.
        EXPECT_EQ(testing::answer_json(git_lens_resolve_conflict(project.string(), "sub", "x")),
            "error: Failed to write resolved file: Is a directory (os error 21)");
        // This link stays inside the repository and points at a conflicted file, so it is refused
        // for being a link and not for where it leads.
        fs::create_symlink("a.txt", repo / "sub/a-link");
        EXPECT_EQ(testing::answer_json(git_lens_resolve_conflict(project.string(), "sub/a-link", "x")),
            "error: Failed to write resolved file: Not a regular file");
        // The same four names as at the start: none of the refused calls settled or staged a file.
        EXPECT_EQ(conflicted(), R"(["-A","sub/a.txt","sub/gone.txt","sub/run.sh"])");
    }

    // A side larger than a working copy may be is refused as that would be, not held in memory whole; one
    // just at the limit is shown.
    using StageSizeTest = testing::GitLensTest;

    TEST_F(StageSizeTest, AStageOverTheSizeLimitIsRefused)
    {
        auto repo = make_repo("repo", {});
        // Stores the content as a git object and returns its id, cut before the line feed that
        // hash-object prints after it.
        auto blob = [&](std::string const& name, std::string const& content) {
            write_file(path(name), content);
            auto id = git(repo, {"hash-object", "-w", path(name).string()});
            return id.substr(0, id.find('\n'));
        };
        // The limit itself is allowed, so the two sizes differ by a single byte to pin down the
        // boundary.
        auto at_limit = blob("at-limit", std::string(max_text_file_size, 'a'));
        auto over_limit = blob("over-limit", std::string(max_text_file_size + 1, 'a'));
        auto small = blob("small", "ours\n");
        // Unmerged entries as a merge leaves them, written straight into the index.
        write_file(path("index-info"),
            "100644 " + small + " 2\tbig.txt\n100644 " + over_limit + " 3\tbig.txt\n100644 " + small
                + " 2\tlimit.txt\n100644 " + at_limit + " 3\tlimit.txt\n");
        // The shell is needed for the redirection, since update-index reads the entries from
        // standard input. The path is passed as $0, so the shell never parses it as part of the
        // script.
        auto staged = run_process(ProcessRequest {
            .argv = {"/bin/sh", "-c", "git update-index --index-info < \"$0\"", path("index-info").string()},
            .working_dir = repo,
        });
        ASSERT_TRUE(staged && staged->succeeded());
        // Both working copies are small, so only the size of a stage can cause the refusal below.
        write_file(repo / "big.txt", "edited\n");
        write_file(repo / "limit.txt", "edited\n");

        // One side over the limit refuses the whole answer, even though ours is only a few bytes.
        EXPECT_EQ(testing::outcome(git_lens_file_stages(repo.string(), "big.txt")),
            "error: " + std::string(file_too_large_text));
        auto limit = git_lens_file_stages(repo.string(), "limit.txt");
        ASSERT_TRUE(limit) << limit.error();
        // A missing side counts as size 0 and fails the comparison instead of being read without a
        // value.
        EXPECT_EQ(limit->theirs.value_or("").size(), max_text_file_size);
    }

    // Taking a side of a file that one side modified and the other deleted: the deleting side removes the
    // file from the index and the work tree, and either way the file is settled and the merge commits.
    class ModifyDeleteTest : public testing::GitLensTest { };

    TEST_F(ModifyDeleteTest, AcceptingEitherSideSettlesTheFile)
    {
        // The side that deletes the file, the stage taken, and the content expected afterwards;
        // kept is empty when the side taken is the one that deleted.
        struct Case {
            std::string_view deleted_by;
            std::uint8_t stage;
            std::optional<std::string> kept;
        };
        Case const cases[] = {
            {"ours", 2, std::nullopt},
            {"ours", 3, "theirs\n"},
            {"theirs", 3, std::nullopt},
            {"theirs", 2, "ours\n"},
        };
        int index = 0;
        for (auto const& [deleted_by, stage, kept] : cases) {
            SCOPED_TRACE(std::string(deleted_by) + " deleted it, stage " + std::to_string(stage));
            // A fresh repository for each case, repo-0 to repo-3, because every case ends with its
            // merge committed.
            auto repo = make_repo("repo-" + std::to_string(index++), {{"f.txt", "base\n"}});
            // Deletes the file on the side named by deleted_by and writes the side's own name into
            // it on the other. With "ours" deleting, theirs holds "theirs\n", which is what stage
            // 3 must bring back.
            auto change_side = [&](std::string_view side) {
                if (side == deleted_by)
                    git(repo, {"rm", "-q", "f.txt"});
                else
                    write_file(repo / "f.txt", std::string(side) + "\n");
                git(repo, {"commit", "-q", "-a", "-m", std::string(side)});
            };
            git(repo, {"switch", "-q", "-c", "theirs"});
            change_side("theirs");
            git(repo, {"switch", "-q", "main"});
            change_side("ours");
            auto merge = git_lens_merge_branch(repo.string(), "theirs", "main");
            ASSERT_TRUE(merge && !merge->success);
            ASSERT_EQ(testing::answer_json(git_lens_conflicted_files(repo.string())), R"(["f.txt"])");

            EXPECT_EQ(testing::answer_json(git_lens_accept_version(repo.string(), "f.txt", stage)), "null");
            EXPECT_EQ(testing::answer_json(git_lens_conflicted_files(repo.string())), "[]");
            if (kept) {
                EXPECT_EQ(read_file(repo / "f.txt"), *kept);
                // ":f.txt" names the entry at stage 0, which exists only once the conflict is
                // settled, so this checks the staging as well as the content.
                EXPECT_EQ(git(repo, {"show", ":f.txt"}), *kept);
            } else {
                EXPECT_FALSE(fs::exists(repo / "f.txt"));
                // ls-files would also print unmerged entries, so an empty answer means that no
                // stage is left.
                EXPECT_EQ(git(repo, {"ls-files", "--", "f.txt"}), "");
            }
            // In both stage 2 cases the result equals what main already had. The merge must be
            // committed all the same.
            auto committed = git_lens_commit_merge(repo.string());
            ASSERT_TRUE(committed) << committed.error();
            EXPECT_TRUE(committed->success) << committed->err;
        }
    }

    // A branch that changes a.txt one way while main changes it another.
    class StoppedOperationTest : public testing::GitLensTest {
    protected:
        StoppedOperationTest()
        {
            git(repo, {"switch", "-q", "-c", "topic"});
            commit(repo, "a.txt", "topic\n", "topic change");
            // Touches another file and so applies without a conflict; a rebase needs it to show
            // that it goes on past the commit that stopped.
            commit(repo, "b.txt", "b\n", "topic addition");
            git(repo, {"switch", "-q", "main"});
            commit(repo, "a.txt", "main\n", "main change");
        }

        // Checks that a.txt is the only conflict and settles it. A failed ASSERT here leaves this
        // helper only; the calling test goes on.
        void settle_a(std::string const& content)
        {
            ASSERT_EQ(git_lens_conflicted_files(repo.string()), (std::vector<std::string> {"a.txt"}));
            ASSERT_EQ(
                testing::answer_json(git_lens_resolve_conflict(repo.string(), "a.txt", content)), "null");
        }

        fs::path repo = make_repo("repo", {{"a.txt", "base\n"}});
    };

    TEST_F(StoppedOperationTest, CommitMergeContinuesAStoppedRebaseToItsEnd)
    {
        // Replaying "topic change" onto main stops at a.txt, with "topic addition" still waiting.
        auto rebase = git_lens_rebase_branch(repo.string(), "main", "topic");
        ASSERT_TRUE(rebase && !rebase->success);
        settle_a("settled\n");
        auto finished = git_lens_commit_merge(repo.string());
        ASSERT_TRUE(finished) << finished.error();
        EXPECT_TRUE(finished->success) << finished->err;
        // During a rebase HEAD is detached; being back on topic shows that it ran to its end.
        EXPECT_EQ(git(repo, {"branch", "--show-current"}), "topic\n");
        // Both topic commits now sit on top of main, so two steps back from the tip is main
        // itself.
        EXPECT_EQ(rev(repo, "topic~2"), rev(repo, "main"));
        EXPECT_EQ(git(repo, {"log", "-1", "--format=%s"}), "topic addition\n");
        EXPECT_FALSE(fs::exists(repo / ".git/rebase-merge"));
    }

    TEST_F(StoppedOperationTest, CommitMergeFinishesAStoppedCherryPick)
    {
        // topic~1 is "topic change", the commit that conflicts with main over a.txt.
        auto picked = git_lens_cherry_pick(repo.string(), rev(repo, "topic~1"), "main");
        ASSERT_TRUE(picked && !picked->success);
        settle_a("picked\n");
        auto finished = git_lens_commit_merge(repo.string());
        ASSERT_TRUE(finished) << finished.error();
        EXPECT_TRUE(finished->success) << finished->err;
        // The new commit keeps the message of the picked one, although the call is given none.
        EXPECT_EQ(git(repo, {"log", "-1", "--format=%B"}), "topic change\n\n");
        EXPECT_FALSE(fs::exists(repo / ".git/CHERRY_PICK_HEAD"));
    }

    // A conflict in a binary file: the editor is not offered, the file is named binary and either side is
    // taken whole.
    TEST_F(StoppedOperationTest, ABinaryConflictIsNamedAndSettledByTakingASide)
    {
        git(repo, {"switch", "-q", "topic"});
        // The length is passed because the content ends in a NUL, which a plain literal would
        // lose; git takes a file with a NUL near its start for binary. The file is new on both
        // branches, so there is no base stage.
        commit(repo, "shot.png", std::string("topic\0", 6), "topic image");
        git(repo, {"switch", "-q", "main"});
        commit(repo, "shot.png", std::string("main\0", 5), "main image");
        auto merge = git_lens_merge_branch(repo.string(), "topic", "main");
        ASSERT_TRUE(merge && !merge->success);
        EXPECT_EQ(testing::answer_json(git_lens_file_stages(repo.string(), "shot.png")),
            R"({"base":null,"ours":null,"theirs":null,"merged":"","format":"binary"})");
        // main is checked out and topic is merged in, so stage 3 is the image from topic.
        EXPECT_EQ(testing::answer_json(git_lens_accept_version(repo.string(), "shot.png", 3)), "null");
        EXPECT_EQ(read_file(repo / "shot.png"), std::string("topic\0", 6));
    }

    // Stages 2 and 3 mean different things in each operation, so the resolver is told which one stopped.
    TEST_F(StoppedOperationTest, NamesTheOperationThatStoppedOnTheConflicts)
    {
        auto operation = [&] { return testing::answer_json(git_lens_in_progress(repo.string())); };
        EXPECT_EQ(operation(), R"("none")");
        // stop brings the repository to a halt on a.txt, and abort holds the git arguments that
        // undo it, since all cases share one repository.
        struct Case {
            char const* expected;
            std::function<void()> stop;
            std::vector<std::string> abort;
        };
        Case const cases[] = {
            {R"("merge")", [&] { (void)git_lens_merge_branch(repo.string(), "topic", "main"); },
                {"merge", "--abort"}},
            {R"("rebase")", [&] { (void)git_lens_rebase_branch(repo.string(), "main", "topic"); },
                {"rebase", "--abort"}},
            {R"("cherry-pick")", [&] { (void)git_lens_cherry_pick(repo.string(), rev(repo, "topic~1"), "main"); },
                {"cherry-pick", "--abort"}},
            {R"("revert")",
                [&] {
                    // Makes sure the next commit lands on main, whichever branch the earlier cases
                    // left checked out.
                    git(repo, {"switch", "-q", "main"});
                    // Puts a newer change on top, so HEAD~1 is "main change". Undoing that one
                    // expects "main" in a.txt but finds "later", which is the conflict.
                    commit(repo, "a.txt", "later\n", "later change");
                    // Stops on the conflict, which git reports as a failure.
                    (void)run_process({.argv = {"git", "revert", "--no-edit", "HEAD~1"}, .working_dir = repo});
                },
                {"revert", "--abort"}},
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.expected);
            c.stop();
            // The stop functions discard their results, so this is where a setup that did not stop
            // would be noticed.
            ASSERT_EQ(git_lens_conflicted_files(repo.string()), (std::vector<std::string> {"a.txt"}));
            EXPECT_EQ(operation(), c.expected);
            // Must come before the next case, as git does not start another operation over
            // unmerged files.
            git(repo, c.abort);
            EXPECT_EQ(operation(), R"("none")");
        }
        // A folder that does not exist is an error and not "none", which would claim that a
        // repository was looked at.
        EXPECT_EQ(testing::answer_json(git_lens_in_progress(path("nowhere").string())),
            "error: No such file or directory (os error 2)");
    }

} // namespace
} // namespace kestrow
