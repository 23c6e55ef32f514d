#include "app/command_table.h"
#include "core/dispatcher.h"
#include "platform/process_runner.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sstream>

namespace kestrow {
namespace {

    using testing::TempDir;

    // Runs the driver on `requests` with an empty PATH and private HOME and data folders, so no command it
    // answers can reach a real tool or the developer's own data.
    std::vector<nlohmann::json> drive(TempDir const& temp, std::string const& requests)
    {
        testing::write_file(temp / "requests", requests);
        std::filesystem::create_directories(temp / "empty-path");
        auto request
            = shell_command("exec '" KESTROW_INVOKE_PATH "' < '" + (temp / "requests").string() + "'");
        request.environment = {
            {"PATH", (temp / "empty-path").string()},
            {"HOME", (temp / "home").string()},
            {"XDG_DATA_HOME", (temp / "data").string()},
        };
        auto output = run_process(request);
        EXPECT_TRUE(output && output->succeeded()) << (output ? output->err : output.error());
        std::vector<nlohmann::json> replies;
        std::istringstream lines(output ? output->out : "");
        for (std::string line; std::getline(lines, line);)
            replies.push_back(nlohmann::json::parse(line));
        return replies;
    }

    // A dir_exists request whose path is `depth` arrays inside each other, as one line.
    std::string nested_path(std::size_t depth)
    {
        return "{\"cmd\": \"dir_exists\", \"args\": {\"path\": " + std::string(depth, '[')
            + std::string(depth, ']') + "}}\n";
    }

    TEST(CommandDriver, AnswersABadRequestLineAndKeepsGoing)
    {
        TempDir temp;
        auto replies = drive(temp,
            "not json\n"
            "{\"args\": {}}\n"
            "\n"
            "{\"cmd\": \"no_such_command\"}\n"
            "{\"cmd\": \"pty_read\", \"args\": {\"id\": \"3\"}}\n"
                // Nested deep enough to exhaust a stack when copied, and just shallow enough to be read.
                + nested_path(100000) + nested_path(62));
        ASSERT_EQ(replies.size(), 6u);
        EXPECT_EQ(replies[0], nlohmann::json({{"ok", false}, {"error", "the request is not valid JSON"}}));
        EXPECT_EQ(replies[1]["error"], "the request needs a \"cmd\" string");
        EXPECT_EQ(replies[2]["error"], "command no_such_command not found");
        EXPECT_FALSE(replies[3]["ok"]);
        EXPECT_NE(replies[3]["error"].get<std::string>().find("`id`"), std::string::npos);
        EXPECT_EQ(replies[4]["error"], "the request nests deeper than 64 levels");
        EXPECT_NE(replies[5]["error"].get<std::string>().find("`path`"), std::string::npos);
    }

    TEST(CommandDriver, EveryCommandReachesItsOwnEntry)
    {
        // Arguments of the wrong type prove that a command with keys reached its own entry without running
        // it.
        std::string requests;
        auto table = command_table().entries();
        for (auto const& entry : table) {
            auto args = nlohmann::json::object();
            for (auto const& arg : entry.args())
                args[std::string(arg.key)] = nlohmann::json::array();
            requests += nlohmann::json({{"cmd", entry.name}, {"args", args}}).dump() + "\n";
        }
        TempDir temp;
        auto replies = drive(temp, requests);
        ASSERT_EQ(replies.size(), table.size());
        for (std::size_t i = 0; i < table.size(); ++i) {
            auto const& entry = table[i];
            auto const& reply = replies[i];
            SCOPED_TRACE(std::string(entry.name) + ": " + reply.dump());
            if (reply["ok"])
                continue;
            auto error = reply["error"].get<std::string>();
            EXPECT_NE(error, unknown_command_error(entry.name));
            if (!entry.args().empty()) {
                EXPECT_NE(error.find(std::string("`") + std::string(entry.name) + "`"), std::string::npos);
            }
        }
    }

} // namespace
} // namespace kestrow
