/*
 * Runs the storage commands through the separate driver program, started twice on the same private
 * folders, to show that documents pass from one process to the next through the disk. The first
 * run saves, clears and measures; the second loads what was left and saves again. Replies come
 * back in request order and are checked by index, so adding or moving a request shifts the numbers
 * used below.
 */
#include "support/driver.h"
#include "support/private_profile.h"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

    using testing::PrivateProfile;
    using testing::request;
    using testing::TempDir;

    nlohmann::json ok(nlohmann::json value)
    {
        return {{"ok", true}, {"value", std::move(value)}};
    }

    // Every storage, platform and resource command through the command driver, across two runs of it.
    TEST(StorageThroughTheDriver, DocumentsOutliveARestart)
    {
        PrivateProfile profile;
        TempDir requests;
        // The profile's variables are captured once and handed to both runs, so the second one
        // finds the folders the first one wrote to.
        testing::DriverRun run {.environment = profile.environment()};
        std::string const documents[] = {"workspaces", "terminals", "history", "settings", "activity"};

        // The document's name is part of its text, so two documents stored under each other's
        // names would be noticed.
        auto first_text
            = [](std::string const& document) { return "{\"run\":1,\"doc\":\"" + document + "\"}"; };
        std::vector<nlohmann::json> first_run;
        double kept_bytes = 0;
        for (auto const& document : documents) {
            first_run.push_back(request("save_" + document, {{"data", first_text(document)}}));
            // Terminals is cleared before the sizes are asked for, so it adds nothing. The other
            // texts have 28, 25, 26 and 26 bytes, so the total is 105 / 1024.
            kept_bytes += document == "terminals" ? 0 : first_text(document).size();
        }
        first_run.push_back(request("clear_storage", {{"storageType", "terminals"}}));
        first_run.push_back(request("get_storage_stats"));
        first_run.push_back(request("get_platform_info"));
        first_run.push_back(request("get_app_resources"));
        auto replies = testing::drive(requests.path(), first_run, run);
        // Stops the test before the indexing below when replies are missing.
        ASSERT_EQ(replies.size(), first_run.size());
        // Replies 0 to 4 answer the saves and 5 the clearing; 6, 7 and 8 are sizes, platform and
        // resources.
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(replies[i], ok(nullptr)) << i;
        EXPECT_EQ(replies[6]["value"]["terminals_size"], 0.0);
        EXPECT_EQ(replies[6]["value"]["total_size"], kept_bytes / 1024);
        EXPECT_EQ(replies[7]["value"]["appDataDir"], profile.data_dir().string());
        EXPECT_EQ(replies[8]["value"]["cpu_usage"], 0.0);
        EXPECT_GT(replies[8]["value"]["memory_mb"].get<double>(), 0.0);

        std::vector<nlohmann::json> second_run;
        for (auto const& document : documents)
            second_run.push_back(request("load_" + document));
        second_run.push_back(request("save_workspaces", {{"data", "{\"run\":2}"}}));
        second_run.push_back(request("save_workspaces", {{"data", "{\"run\":2,\"again\":true}"}}));
        second_run.push_back(request("load_workspaces"));
        replies = testing::drive(requests.path(), second_run, run);
        ASSERT_EQ(replies.size(), second_run.size());
        for (std::size_t i = 0; i < 5; ++i) {
            // The cleared document loads as empty text in the new process, not as an error.
            EXPECT_EQ(replies[i], ok(documents[i] == "terminals" ? "" : first_text(documents[i])))
                << documents[i];
        }
        // Requests 5 and 6 are the two saves, so reply 7 is the load that must see the later one.
        EXPECT_EQ(replies[7], ok("{\"run\":2,\"again\":true}"));
        // The run's first save kept the version of the run before it.
        EXPECT_EQ(testing::read_file(profile.data_dir() / "workspaces.json.bak"), first_text("workspaces"));
    }

} // namespace
} // namespace kestrow
