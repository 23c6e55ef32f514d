/*
 * Tests the agent installers with fake npm and curl scripts that record their arguments or leave
 * marks in the temporary folder. The first three tests call agent_install directly and look at its
 * result and at those files. The last sends commands through a started backend and reads from a
 * shared log whether the installs overlapped. A tool that ran and failed is a result with success
 * false, while an unknown agent or a tool that cannot be started is an error.
 */
#include "agents/agent_install.h"

#include "app/start_backend.h"
#include "fake_tools.h"
#include "support/calls.h"
#include "tools/headless_app.h"

namespace kestrow::agents {
namespace {

    // Ends each item with a newline, the last one too, to match what the scripts write with printf
    // '%s\n' or echo.
    std::string lines(std::initializer_list<std::string> items)
    {
        std::string text;
        for (auto const& item : items)
            text += item + "\n";
        return text;
    }

    // The five are the four npm packages of the next test and cursor-agent, which has a downloaded
    // script.
    TEST_F(FakeToolsTest, OnlyFiveAgentsHaveAnInstaller)
    {
        // The mark file would show that npm was started for a refused name; "npm" is among the
        // names to prove that a tool's own name is not taken for an agent.
        fake("npm", "touch '" + (temp() / "npm-ran").string() + "'");
        for (std::string name : {"codex", "agy", "Claude", "npm", ""}) {
            auto result = agent_install(name);
            ASSERT_FALSE(result) << name;
            EXPECT_EQ(result.error(), "No installer configured for " + name);
        }
        EXPECT_FALSE(std::filesystem::exists(temp() / "npm-ran"));
    }

    TEST_F(FakeToolsTest, NpmInstallsReportAFailureWithNpmsTrimmedOutput)
    {
        auto argv = temp() / "npm-argv";
        // Writes its arguments one per line, replacing those of the previous case, then prints
        // padded text on both streams and fails. The padding is there to show that both outputs
        // come back trimmed.
        fake("npm",
            "printf '%s\\n' \"$@\" > '" + argv.string()
                + "'; echo '  added  '; echo ' npm ERR! boom ' >&2; exit 1");
        struct Case {
            char const* agent;
            char const* package;
        };
        Case const cases[] = {
            {"opencode", "opencode-ai"},
            {"claude", "@anthropic-ai/claude-code"},
            {"gemini", "@google/gemini-cli"},
            {"amp", "@ampcode/cli"},
        };
        for (auto const& c : cases) {
            auto result = agent_install(c.agent);
            // The call itself succeeds although npm exits with 1; the failure is carried in the
            // result's fields.
            ASSERT_TRUE(result) << result.error();
            EXPECT_FALSE(result->success);
            EXPECT_EQ(result->out, "added");
            EXPECT_EQ(result->err, "npm ERR! boom");
            EXPECT_EQ(testing::read_file(argv), lines({"install", "-g", c.package}));
        }
    }

    TEST_F(FakeToolsTest, TheCursorAgentInstallerRunsOnlyAfterItsDownloadSucceeded)
    {
        // The fake curl saves a script that leaves a mark where the test can see it, then exits with
        // `status`; bash is the real one.
        auto argv = temp() / "curl-argv";
        auto mark = temp() / "script-ran";
        // The empty `for last` loop leaves the final argument in $last, which is the path after
        // -o. The script is saved there even when the status is not 0, so an installer that
        // ignored curl's exit code would run it and create the mark.
        auto fake_curl = [&](int status) {
            fake("curl",
                "printf '%s\\n' \"$@\" > '" + argv.string()
                    + "'\n"
                      "for last; do :; done\n"
                      "printf 'touch %s; echo installed\\n' '"
                    + mark.string() + "' > \"$last\"\n"
                    + (status == 0 ? "" : "echo 'curl: (22) The requested URL returned error: 404' >&2\n")
                    + "exit " + std::to_string(status));
        };
        // Takes the last recorded argument: from "-o\n/tmp/x\n" it drops the final newline and
        // returns "/tmp/x". It needs a curl run before it, and reads the file anew each time
        // because the path may differ between runs.
        auto saved_to = [&] {
            auto text = testing::read_file(argv);
            text.pop_back();
            return std::filesystem::path(text.substr(text.rfind('\n') + 1));
        };

        // 22 is the exit code curl uses with -f for an HTTP error. This run comes first, while no
        // mark exists yet, so the mark found after the second run must come from that run.
        fake_curl(22);
        auto failed = agent_install("cursor-agent");
        ASSERT_TRUE(failed) << failed.error();
        EXPECT_FALSE(failed->success);
        EXPECT_EQ(failed->err, "curl: (22) The requested URL returned error: 404");
        EXPECT_FALSE(std::filesystem::exists(mark)) << "a failed download was run";
        EXPECT_FALSE(std::filesystem::exists(saved_to()));

        fake_curl(0);
        auto installed = agent_install("cursor-agent");
        ASSERT_TRUE(installed) << installed.error();
        EXPECT_TRUE(installed->success);
        EXPECT_EQ(installed->out, "installed");
        EXPECT_TRUE(std::filesystem::exists(mark));
        // Pins the whole command line: --proto =https allows no other protocol, and -f turns an
        // HTTP error into a failing exit code instead of a saved error page.
        EXPECT_EQ(testing::read_file(argv),
            lines({"--proto", "=https", "-fsSL", "https://cursor.com/install", "-o", saved_to().string()}));
        EXPECT_FALSE(std::filesystem::exists(saved_to())) << "the downloaded script is removed";

        // With the fake deleted and no other curl to be found, the start itself fails, which gives
        // an error and not a result with success false.
        only_fakes_on_path();
        std::filesystem::remove(bin() / "curl");
        auto no_curl = agent_install("cursor-agent");
        ASSERT_FALSE(no_curl);
        EXPECT_EQ(no_curl.error(), "No such file or directory (os error 2)");
    }

    TEST_F(FakeToolsTest, InstallsFromThePagesRunOneAtATime)
    {
        auto log = temp() / "log";
        // The third argument is the package, after "install" and "-g". The 0.2 s pause between the
        // two log lines gives overlapping installs time to mix their entries.
        fake("npm",
            "echo \"start $3\" >> '" + log.string() + "'; sleep 0.2; echo \"end $3\" >> '" + log.string()
                + "'");
        // Declared before the backend that is started on it, so it is destroyed after that
        // backend.
        HeadlessApp app;
        auto backend = start_backend(app);
        std::vector<std::future<Answer>> answers;
        // All three calls are dispatched before any answer is awaited. The middle one is a
        // different command, so the test also covers that both commands wait for each other and
        // not just for their own kind.
        for (auto [command, args] : {std::pair {"agent_install", nlohmann::json({{"agentType", "claude"}})},
                 std::pair {"install_openspec", nlohmann::json::object()},
                 std::pair {"agent_install", nlohmann::json({{"agentType", "gemini"}})}}) {
            auto pending = testing::make_call(command, args);
            ASSERT_TRUE(backend->dispatch(pending.call));
            answers.push_back(std::move(pending.answer));
        }
        for (auto& answer : answers) {
            auto got = answer.get();
            ASSERT_TRUE(got) << got.error();
            EXPECT_EQ(nlohmann::json::parse(*got)["success"], true);
        }
        // Each start is followed by its own end, in the order of dispatch; two installs at once
        // would put two starts in a row.
        EXPECT_EQ(testing::read_file(log),
            lines({"start @anthropic-ai/claude-code", "end @anthropic-ai/claude-code",
                "start @fission-ai/openspec@latest", "end @fission-ai/openspec@latest",
                "start @google/gemini-cli", "end @google/gemini-cli"}));
    }

} // namespace
} // namespace kestrow::agents
