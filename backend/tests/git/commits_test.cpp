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
            stream += fmt::format("commit refs/heads/main\nmark :{}\ncommitter T <t@example.com> {} +0000\n"
                                  "data {}\n{}\n",
                index, 1700000000 + index, message.size(), message);
            if (index > 1)
                stream += fmt::format("from :{}\n", index - 1);
        }
        fast_import(repo, stream);
        git(repo, {"reset", "-q", "--hard"});

        std::pair<std::optional<std::uint32_t>, std::size_t> const cases[]
            = {{std::nullopt, 120}, {0, 1}, {1, 1}, {499, 499}, {500, 500}, {1000, 500}};
        for (auto const& [limit, count] : cases) {
            auto commits = commits_of(repo, false, limit);
            ASSERT_EQ(commits.size(), count) << limit.value_or(999999);
            EXPECT_EQ(commits.front().subject, "commit 600");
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
        commit(repo, "main.txt", "m", "caf\xC3\xA9 on main");
        git(repo, {"merge", "-q", "--no-ff", "-m", "merge side", "side"});
        git(repo, {"tag", "v1"});
        git(repo, {"branch", "unmerged", root});
        git(repo, {"switch", "-q", "unmerged"});
        commit(repo, "u.txt", "u", "unmerged work");
        git(repo, {"switch", "-q", "--detach", "main"});

        auto current = commits_of(repo, false, std::nullopt);
        EXPECT_EQ(outline(current),
            (std::vector<std::string> {"merge side [tag: v1, main]", "side work, with commas, kept [side]",
                "caf\xC3\xA9 on main []", "first []"}));
        ASSERT_EQ(current.size(), 4u);
        auto const& merge = current.front();
        EXPECT_EQ(merge.hash, rev(repo, "HEAD"));
        EXPECT_EQ(merge.short_hash, merge.hash.substr(0, 7));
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

    TEST_F(CommitsTest, ARepositoryWithoutCommitsFailsWithGitsMessage)
    {
        auto repo = path("empty");
        fs::create_directories(repo);
        git(repo, {"init", "-q"});
        EXPECT_EQ(testing::outcome(git_lens_commits(repo.string(), false, std::nullopt)),
            "error: fatal: your current branch 'main' does not have any commits yet");
        fs::create_directories(path("plain"));
        EXPECT_EQ(testing::outcome(git_lens_commits(path("plain").string(), true, 5)),
            "error: Project is not a git repository");
    }

    TEST_F(CommitsTest, SignatureChecksStayOutOfTheRecords)
    {
        auto key = path("signing-key");
        auto generated = run_process(ProcessRequest {
            .argv = {"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", "test", "-f", key.string()}});
        ASSERT_TRUE(generated && generated->succeeded()) << (generated ? generated->err : generated.error());
        write_file(
            path("allowed-signers"), "test@example.com " + testing::read_file(path("signing-key.pub")));
        for (auto const& [name, value] : std::initializer_list<std::pair<std::string, std::string>> {
                 {"gpg.format", "ssh"}, {"user.signingKey", key.string()}, {"commit.gpgSign", "true"},
                 {"gpg.ssh.allowedSignersFile", path("allowed-signers").string()},
                 {"log.showSignature", "true"}})
            git(path(""), {"config", "--global", name, value});
        auto repo = make_repo("signed", {{"a.txt", "a"}});
        ASSERT_NE(git(repo, {"log", "-1", "--format=%H"}).find("Good"), std::string::npos)
            << "the check shows";

        auto commits = commits_of(repo, false, std::nullopt);
        ASSERT_EQ(commits.size(), 1u);
        EXPECT_EQ(commits.front().hash, rev(repo, "HEAD"));
        EXPECT_EQ(commits.front().subject, "first");
    }

    TEST(ParseCommitRecord, FillsMissingFieldsWithEmptyValues)
    {
        auto record = [](std::string_view text) {
            auto commit = parse_commit_record(text);
            return commit ? nlohmann::ordered_json(*commit).dump() : "none";
        };
        EXPECT_EQ(record("\nabc123456789\x1f"
                         "p1  p2\x1f"
                         " Ann \x1f"
                         "a@b\x1f"
                         "2 days ago\x1f"
                         "fix: a, b\x1f"
                         "HEAD -> refs/heads/main, tag: v1, HEAD, , origin/main\x1f"
                         "extra"),
            R"({"hash":"abc123456789","shortHash":"abc1234","parents":["p1","p2"],"authorName":"Ann",)"
            R"("authorEmail":"a@b","relativeTime":"2 days ago","subject":"fix: a, b",)"
            R"("refs":["HEAD -> refs/heads/main","tag: v1","origin/main"]})");
        EXPECT_EQ(record("abc"),
            R"({"hash":"abc","shortHash":"abc","parents":[],"authorName":"","authorEmail":"",)"
            R"("relativeTime":"","subject":"","refs":[]})");
        EXPECT_EQ(record(" \n "), "none");

        auto commits = collect_commits("a1\x1f\x1f\x1f\x1f\x1f"
                                       "one\x1f\x1e\nb2\x1f"
                                       "a1\x1f\x1f\x1f\x1f"
                                       "two\x1f\x1e");
        ASSERT_EQ(commits.size(), 2u);
        EXPECT_EQ(commits[1].parents, std::vector<std::string> {"a1"});
        EXPECT_EQ(commits[1].subject, "two");
    }

} // namespace
} // namespace kestrow
