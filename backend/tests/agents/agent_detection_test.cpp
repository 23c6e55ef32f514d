/*
 * Tests agent detection against shell scripts that the fixture's fake() sets up under a tool's
 * name. One test runs a table of answers through a single probe, one checks which names are
 * accepted, and one shows that the probes for all agents run at the same time. What the scripts
 * print and how they exit decides the expected status.
 */
#include "agents/agent_detection.h"

#include "fake_tools.h"

namespace kestrow::agents {
namespace {

    using namespace std::chrono_literals;

    // Goes through the conversion to JSON, so the comparison covers key names and, as ordered_json
    // keeps it, key order too.
    nlohmann::ordered_json json_of(AgentStatus const& status)
    {
        return status;
    }

    TEST_F(FakeToolsTest, AProbeReadsTheExitCodeAndTheVersionOnEitherStream)
    {
        struct Case {
            char const* what;
            char const* answer; // the fake tool's answer to --version; null: no tool at all
            bool installed;
            std::optional<std::string> version;
            std::chrono::milliseconds timeout = probe_timeout;
        };
        // The exit code outranks the output: "1.2.3" with exit 1 is not installed and has no
        // version. The 1 MiB case overfills a default Linux pipe on both streams, stderr first, so
        // a probe that drained stdout to its end before reading stderr would hang. The 300 ms
        // timeout cuts the 30 s sleep short.
        Case const cases[] = {
            {"stdout", "echo 'claude 1.0.33 (Claude Code)'", true, "1.0.33"},
            {"stderr", "echo 'v2.1.0' >&2", true, "2.1.0"},
            {"no version", "echo 'ready'", true, std::nullopt},
            {"non-zero exit", "echo 1.2.3; exit 1", false, std::nullopt},
            {"invalid UTF-8", "printf '\\377\\376 tool 3.4.5\\n'", true, "3.4.5"},
            {"1 MiB on both streams",
                "head -c 1048576 /dev/zero | tr '\\0' 7 >&2; head -c 1048576 /dev/zero | tr '\\0' 7; echo ' "
                "9.9.9'",
                true, "9.9.9"},
            {"a hang", "sleep 30", false, std::nullopt, 300ms},
            {"missing", nullptr, false, std::nullopt},
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.what);
            // Clears the script of the previous case; without this the "missing" case would still
            // find a tool.
            std::filesystem::remove(bin() / "claude");
            // The guard exits with 9 unless the first argument is --version, so a probe asking in
            // another way shows up as not installed.
            if (c.answer)
                fake("claude", std::string("[ \"$1\" = --version ] || exit 9\n") + c.answer);
            auto status = probe_agent_cli("claude", c.timeout);
            EXPECT_EQ(json_of(status),
                nlohmann::ordered_json({{"agentType", "claude"}, {"installed", c.installed},
                    {"version", c.version ? nlohmann::ordered_json(*c.version) : nullptr},
                    {"command", "claude"}}));
        }
    }

    TEST_F(FakeToolsTest, OnlyTheExactNamesOfTheListAreAgents)
    {
        // Differences in case, spaces around the name, an empty name and a file suffix must each
        // be refused, not corrected.
        for (std::string name : {"Claude", " claude", "claude ", "shell", "", "claude.cmd"}) {
            auto status = agent_detect(name);
            ASSERT_FALSE(status) << name;
            EXPECT_EQ(status.error(), "Unknown agent type: " + name);
        }
        // A name that is on the list goes through the same call, so the refusals above cannot come
        // from a function that refuses everything.
        fake("gemini", "echo 'gemini 0.1.2'");
        auto gemini = agent_detect("gemini");
        ASSERT_TRUE(gemini);
        EXPECT_EQ(gemini->version, "0.1.2");
    }

    TEST_F(FakeToolsTest, DetectAllProbesEveryAgentAtOnceAndAnswersInListOrder)
    {
        // Each fake answers only once all seven have started: probes one after another would see none
        // installed.
        auto started = temp() / "started";
        std::filesystem::create_directories(started);
        for (auto name : agent_names) {
            // Each script leaves a mark named after itself, then polls up to 100 times at 0.05 s,
            // about 5 s, for seven marks, and exits with 1 if they do not come. The 7 is written
            // into the script and has to match the length of agent_names.
            fake(std::string(name),
                "touch '" + (started / std::string(name)).string()
                    + "'\n"
                      "for i in $(seq 100); do [ $(ls '"
                    + started.string()
                    + "' | wc -l) -ge 7 ] && break; sleep 0.05; done\n"
                      "[ $(ls '"
                    + started.string()
                    + "' | wc -l) -ge 7 ] || exit 1\n"
                      "echo "
                    + std::string(name) + " 1.0.0");
        }
        auto statuses = agent_detect_all();
        ASSERT_EQ(statuses.size(), agent_names.size());
        for (std::size_t i = 0; i < agent_names.size(); ++i) {
            EXPECT_EQ(statuses[i].agent_type, agent_names[i]);
            EXPECT_TRUE(statuses[i].installed) << agent_names[i];
            EXPECT_EQ(statuses[i].version, "1.0.0");
        }
    }

} // namespace
} // namespace kestrow::agents
