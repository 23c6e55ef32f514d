/*
 * Sends eight project commands to the driver program as lines of JSON on its standard input and
 * checks the reply lines in the order of the requests. The repository holds one committed file
 * with one edited line, so status, tree, file text and file pair can be compared as exact text.
 * Replies that vary between runs or git versions are parsed, and only their stable fields are
 * checked.
 */
#include "support/git_sandbox.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace kestrow {
namespace {

    namespace fs = std::filesystem;

    using ProjectCommandsTest = testing::GitTest;

    // The project commands as the page reaches them: by name, through the command driver's table, argument
    // decoding and lanes, in a process of their own.
    TEST_F(ProjectCommandsTest, AnswerThroughTheCommandDriver)
    {
        auto repo = make_repo("repo", {{"src/app.ts", "let a = 1;\n"}});
        testing::write_file(repo / "src/app.ts", "let a = 2;\n");
        // The replies name the resolved root, so the expected text must use it too, in case the
        // temporary folder lies behind a link.
        auto root = fs::canonical(repo).string();
        // Adds the root to a command's arguments and puts the request on one line. Empty arguments
        // start as JSON null, which becomes an object when the key is assigned.
        auto request = [&](std::string command, nlohmann::json args) {
            args["rootPath"] = root;
            return nlohmann::json({{"cmd", command}, {"args", args}}).dump() + "\n";
        };
        testing::write_file(path("requests"),
            request("project_status", {}) + request("project_file_tree", {})
                + request("project_file_snapshot", {})
                + request("project_read_file", {{"relativePath", "src/app.ts"}})
                + request("project_file_pair", {{"relativePath", "src/app.ts"}, {"oldRelativePath", nullptr}})
                + request("git_lens_fetch", {}) + request("git_lens_pull", {})
                + request("git_lens_push", {}));

        // With exec the driver replaces the shell, so the exit status checked below is the
        // driver's own.
        auto driver = shell_command("exec '" KESTROW_INVOKE_PATH "' < '" + path("requests").string() + "'");
        driver.environment = {{"XDG_DATA_HOME", path("data").string()}};
        auto output = run_process(driver);
        ASSERT_TRUE(output && output->succeeded()) << (output ? output->err : output.error());
        std::vector<std::string> replies;
        std::istringstream lines(output->out);
        for (std::string line; std::getline(lines, line);)
            replies.push_back(line);
        // Stops here if a reply is missing, as the checks below index all eight.
        ASSERT_EQ(replies.size(), 8u);

        EXPECT_EQ(replies[0],
            R"({"ok":true,"value":{"rootPath":")" + root + R"(","gitRoot":")" + root
                + R"(","isGitRepo":true,"branch":"main","upstream":null,"files":[{"path":"src/app.ts","oldPath":null,)"
                  R"("status":"M","additions":1,"deletions":1,"isUntracked":false,"isBinary":false}],"additions":1,"deletions":1}})");
        EXPECT_EQ(replies[1],
            R"({"ok":true,"value":[{"path":"src","isDir":true,"size":null},{"path":"src/app.ts","isDir":false,"size":11}]})");
        auto snapshot = nlohmann::json::parse(replies[2]);
        ASSERT_EQ(snapshot["value"].size(), 1u);
        EXPECT_EQ(snapshot["value"][0]["path"], "src/app.ts");
        // 1,600,000,000,000 ms lies in September 2020. A time given in seconds by mistake would be
        // about a thousand times too small and fail.
        EXPECT_GT(snapshot["value"][0]["modifiedMs"].get<std::uint64_t>(), 1'600'000'000'000u);
        EXPECT_EQ(replies[3], R"({"ok":true,"value":"let a = 2;\n"})");
        EXPECT_EQ(replies[4],
            R"({"ok":true,"value":{"path":"src/app.ts","oldContent":"let a = 1;\n","newContent":"let a = 2;\n",)"
            R"("isBinary":false,"oldSize":11,"newSize":11}})");
        // Without a remote, fetch --all has nothing to do while pull and push fail; both are answers.
        EXPECT_EQ(replies[5], R"({"ok":true,"value":{"success":true,"stdout":"","stderr":""}})");
        // "ok" says that the command gave an answer, "success" how git ended. Git's message is not
        // compared.
        for (std::size_t i = 6; i < 8; ++i) {
            auto reply = nlohmann::json::parse(replies[i]);
            EXPECT_TRUE(reply["ok"]) << replies[i];
            EXPECT_FALSE(reply["value"]["success"]) << replies[i];
        }
    }

} // namespace
} // namespace kestrow
