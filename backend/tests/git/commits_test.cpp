/*
 * Checks the commit list of the Git Lens at two levels. The fixture tests call git_lens_commits on
 * real repositories and cover the limit, the scope, refs, odd characters, signatures and
 * repositories that cannot answer. The last test hands collect_commits a listing built by hand,
 * with broken records between whole ones, which a real git would not print. Long or unusual
 * histories are written as fast-import streams, since that takes one run of git and allows names
 * and messages that are awkward to pass otherwise.
 */
#include "git/commits.h"

#include "git/git_lens_fixture.h"
#include "support/outcome.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace kestrow {
namespace {

    using testing::write_file;
    namespace fs = std::filesystem;

    class CommitsTest : public testing::GitLensTest {
    protected:
        // A failed read is recorded as a test failure and gives an empty list, so callers that use
        // front() or back() assert the size first.
        std::vector<CommitInfo> commits_of(fs::path const& root, bool all, std::optional<std::uint32_t> limit)
        {
            auto commits = git_lens_commits(root.string(), all, limit);
            EXPECT_TRUE(commits) << commits.error();
            return commits.value_or(std::vector<CommitInfo> {});
        }

        // Subject and refs of each commit, newest first: "subject [ref, ref]".
        std::vector<std::string> outline(std::vector<CommitInfo> const& commits)
        {
            std::vector<std::string> lines;
            for (auto const& commit : commits)
                lines.push_back(fmt::format("{} [{}]", commit.subject, fmt::join(commit.refs, ", ")));
            return lines;
        }
    };

    TEST_F(CommitsTest, ReadsAtMostTheLimitBetweenOneAnd500)
    {
        auto repo = path("long");
        fs::create_directories(repo);
        git(repo, {"init", "-q"});
        std::string stream;
        for (int index = 1; index <= 600; ++index) {
            auto message = fmt::format("commit {}", index);
            // The number after "data" is the message's length in bytes and has to match exactly,
            // or fast-import would read the rest of the stream wrongly. Times rise by a second per
            // commit, so the newest is also the one with the highest number.
            stream += fmt::format("commit refs/heads/main\nmark :{}\ncommitter T <t@example.com> {} +0000\n"
                                  "data {}\n{}\n",
                index, 1700000000 + index, message.size(), message);
            // The first commit has no parent. The others name the mark before their own, which
            // makes one straight line of 600.
            if (index > 1)
                stream += fmt::format("from :{}\n", index - 1);
        }
        fast_import(repo, stream);
        git(repo, {"reset", "-q", "--hard"});

        // No limit means 120, 0 is raised to 1 and 1000 is lowered to 500.
        std::pair<std::optional<std::uint32_t>, std::size_t> const cases[]
            = {{std::nullopt, 120}, {0, 1}, {1, 1}, {499, 499}, {500, 500}, {1000, 500}};
        for (auto const& [limit, count] : cases) {
            auto commits = commits_of(repo, false, limit);
            ASSERT_EQ(commits.size(), count) << limit.value_or(999999);
            EXPECT_EQ(commits.front().subject, "commit 600");
            // The oldest commit read shows that the newest were taken without a gap: for 120 it is
            // 601 - 120, "commit 481".
            EXPECT_EQ(commits.back().subject, fmt::format("commit {}", 601 - count));
        }
    }

    TEST_F(CommitsTest, ReadsParentsDecorationsAndTheScope)
    {
        // The user's log settings must not reach the records.
        git(path(""), {"config", "--global", "i18n.logOutputEncoding", "ISO-8859-1"});
        git(path(""), {"config", "--global", "log.decorate", "full"});
        auto repo = make_repo("repo", {{"a.txt", "a"}});
        auto root = rev(repo, "HEAD");
        git(repo, {"switch", "-q", "-c", "side"});
        commit(repo, "side.txt", "s", "side work, with commas, kept");
        git(repo, {"switch", "-q", "main"});
        // The é is given as its UTF-8 bytes C3 A9. Had the ISO-8859-1 setting reached the log, it
        // would come back as the single byte E9.
        commit(repo, "main.txt", "m", "caf\xC3\xA9 on main");
        git(repo, {"merge", "-q", "--no-ff", "-m", "merge side", "side"});
        git(repo, {"tag", "v1"});
        git(repo, {"branch", "unmerged", root});
        git(repo, {"switch", "-q", "unmerged"});
        commit(repo, "u.txt", "u", "unmerged work");
        // HEAD now stands on the merge commit without a branch. A bare HEAD among the decorations
        // must not show up in the refs.
        git(repo, {"switch", "-q", "--detach", "main"});

        // Without all, the list holds what HEAD can reach, so "unmerged work" is missing here and
        // makes the fifth commit further down.
        auto current = commits_of(repo, false, std::nullopt);
        EXPECT_EQ(outline(current),
            (std::vector<std::string> {"merge side [tag: v1, main]", "side work, with commas, kept [side]",
                "caf\xC3\xA9 on main []", "first []"}));
        ASSERT_EQ(current.size(), 4u);
        auto const& merge = current.front();
        EXPECT_EQ(merge.hash, rev(repo, "HEAD"));
        EXPECT_EQ(merge.short_hash, merge.hash.substr(0, 7));
        // The order of the parents is kept: first the branch that was merged into, then the one
        // merged in.
        EXPECT_EQ(merge.parents, (std::vector<std::string> {rev(repo, "HEAD^1"), rev(repo, "HEAD^2")}));
        EXPECT_EQ(merge.author_name, "Test User");
        EXPECT_EQ(merge.author_email, "test@example.com");
        EXPECT_FALSE(merge.relative_time.empty());
        EXPECT_EQ(current.back().hash, root);
        EXPECT_TRUE(current.back().parents.empty());

        auto all = commits_of(repo, true, std::nullopt);
        ASSERT_EQ(all.size(), 5u);
        EXPECT_EQ(std::ranges::count(outline(all), "unmerged work [unmerged]"), 1);

        // From a folder below the top level, the same history.
        write_file(repo / "web/x.txt", "");
        EXPECT_EQ(commits_of(repo / "web", false, 2).front().hash, merge.hash);
    }

    TEST_F(CommitsTest, ASubjectOrAuthorHoldingSeparatorCharactersStaysOneWholeRecord)
    {
        auto repo = path("odd");
        fs::create_directories(repo);
        git(repo, {"init", "-q"});
        // What the old record and field separators would have split: a subject that reads like a record of
        // its own, and an author name that would shift the fields after it.
        std::string const subject = "fix\x1e"
                                    "inside\x1fmore\x1fHEAD -> master\x1e";
        // The literal is split after the escape because a hex escape takes in the hex digits that
        // follow it: "\x1fa" would be read as one number.
        std::string const author = "Ann\x1f"
                                   "a@b\x1e"
                                   "x";
        std::string stream;
        std::pair<std::string, std::string> const commits[]
            = {{"Plain", subject}, {author, "by an odd name"}};
        for (int index = 0; index < 2; ++index) {
            auto const& [name, message] = commits[index];
            stream += fmt::format(
                "commit refs/heads/main\nmark :{0}\nauthor {1} <a@example.com> 1700000000 +0000\n"
                "committer T <t@example.com> 1700000000 +0000\ndata {2}\n{3}\n",
                index + 1, name, message.size(), message);
            // Naming the first commit as parent fixes the order of the answer although both have
            // the same time: the child is found[0], its parent found[1].
            if (index > 0)
                stream += "from :1\n";
        }
        fast_import(repo, stream);

        auto found = commits_of(repo, true, std::nullopt);
        ASSERT_EQ(found.size(), 2u);
        EXPECT_EQ(found[0].author_name, author);
        EXPECT_EQ(found[0].subject, "by an odd name");
        EXPECT_EQ(found[0].parents, std::vector<std::string> {found[1].hash});
        EXPECT_EQ(found[1].author_name, "Plain");
        EXPECT_EQ(found[1].subject, subject);
        EXPECT_EQ(found[1].hash, rev(repo, "main~1"));
        EXPECT_EQ(found[1].author_email, "a@example.com");
    }

    TEST_F(CommitsTest, ARepositoryWithoutCommitsFailsWithGitsMessage)
    {
        auto repo = path("empty");
        fs::create_directories(repo);
        git(repo, {"init", "-q"});
        // A repository without commits passes on what git says, while a folder outside a
        // repository gets a message of the application's own, even with all set.
        EXPECT_EQ(testing::outcome(git_lens_commits(repo.string(), false, std::nullopt)),
            "error: fatal: your current branch 'main' does not have any commits yet");
        fs::create_directories(path("plain"));
        EXPECT_EQ(testing::outcome(git_lens_commits(path("plain").string(), true, 5)),
            "error: Project is not a git repository");
    }

    TEST_F(CommitsTest, SignatureChecksStayOutOfTheRecords)
    {
        // A key pair made in the test's own folder, so that commits can be signed without the
        // user's keys.
        auto key = path("signing-key");
        auto generated = run_process(ProcessRequest {
            .argv = {"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", "test", "-f", key.string()}});
        ASSERT_TRUE(generated && generated->succeeded()) << (generated ? generated->err : generated.error());
        write_file(
            path("allowed-signers"), "test@example.com " + testing::read_file(path("signing-key.pub")));
        // These are global settings made before the repository, so the commit from make_repo is
        // already signed. The allowed signer's address is the one the test commits carry, which
        // lets git confirm the signature.
        for (auto const& [name, value] : std::initializer_list<std::pair<std::string, std::string>> {
                 {"gpg.format", "ssh"}, {"user.signingKey", key.string()}, {"commit.gpgSign", "true"},
                 {"gpg.ssh.allowedSignersFile", path("allowed-signers").string()},
                 {"log.showSignature", "true"}})
            git(path(""), {"config", "--global", name, value});
        auto repo = make_repo("signed", {{"a.txt", "a"}});
        // First makes sure that a plain git log does print the signature check here. Without that
        // the test would pass even if nothing kept the check out.
        ASSERT_NE(git(repo, {"log", "-1", "--format=%H"}).find("Good"), std::string::npos)
            << "the check shows";

        auto commits = commits_of(repo, false, std::nullopt);
        ASSERT_EQ(commits.size(), 1u);
        EXPECT_EQ(commits.front().hash, rev(repo, "HEAD"));
        EXPECT_EQ(commits.front().subject, "first");
    }

    TEST(CollectCommits, KeepsOnlyWholeRecordsThatBeginWithAHash)
    {
        auto const a = std::string(40, 'a');
        auto const b = std::string(64, 'b');
        // A record is a run of fields, each ended by a null, and then a line feed. A whole one has
        // seven: hash, parents, author, address, time, subject and refs.
        auto record = [](std::vector<std::string> const& fields) {
            std::string text;
            for (auto const& field : fields)
                text += field + '\0';
            return text + '\n';
        };
        // Two of these six stay. The others have six fields, no hash at the start, a hash of 39
        // digits, and eight fields. The first also shows the author trimmed and a bare HEAD and an
        // empty name dropped from the refs; the last has a 64-digit hash and two spaces between
        // its parents.
        auto listing = record({a, "", " Ann ", "a@b", "2 days ago", "fix: a, b",
                           "HEAD -> refs/heads/main, tag: v1, HEAD, , origin/main"})
            + record({a, "", "six", "fields", "only", "here"})
            + record({"HEAD -> main", "", "", "", "", "", ""}) + record({a.substr(1), "", "", "", "", "", ""})
            + record({b, "", "eight", "fields", "", "", "", "here"})
            + record({b, a + "  " + a, "Bo", "b@c", "now", "last", ""});
        // The runner trims what git printed, and with it the last line feed.
        listing.pop_back();
        std::string json;
        // The line feed taken off above is put back here, followed by a record that breaks off in
        // its second field and must be dropped.
        for (auto const& commit : collect_commits(listing + "\n" + a + '\0' + "cut short"))
            json += nlohmann::ordered_json(commit).dump() + "\n";
        EXPECT_EQ(json,
            R"({"hash":")" + a
                + R"(","shortHash":"aaaaaaa","parents":[],"authorName":"Ann","authorEmail":"a@b",)"
                + R"("relativeTime":"2 days ago","subject":"fix: a, b","refs":["HEAD -> refs/heads/main",)"
                + R"("tag: v1","origin/main"]})" + "\n" + R"({"hash":")" + b + R"(","shortHash":"bbbbbbb",)"
                + R"("parents":[")" + a + R"(",")" + a + R"("],"authorName":"Bo","authorEmail":"b@c",)"
                + R"("relativeTime":"now","subject":"last","refs":[]})" + "\n");
    }

} // namespace
} // namespace kestrow
