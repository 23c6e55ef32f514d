/*
 * Sends the two update commands through the driver as one batch of four requests and compares the
 * replies in request order. The batch covers an install with nothing pending, a successful check
 * and two unusable tokens. The feed's address, CA file and public key reach the run through its
 * environment, since it is not given the fixture's app object.
 */
#include "support/driver.h"
#include "support/private_profile.h"
#include "update_fixture.h"

#include <gtest/gtest.h>

namespace kestrow::testing {
namespace {

    // The two commands through the command driver, which reads the test seams, as the app under WebDriver
    // does.
    class UpdateCommands : public UpdateFeedTest {
    protected:
        PrivateProfile profile;
        TempDir folder;
    };

    TEST_F(UpdateCommands, CheckAndInstallThroughTheCommandTable)
    {
        DriverRun run {.environment = profile.environment()};
        run.environment.push_back({"KESTROW_UPDATE_API_ORIGIN", api().origin()});
        run.environment.push_back({"KESTROW_UPDATE_CA_FILE", api().ca_file()});
        run.environment.push_back({"KESTROW_UPDATE_PUBKEY", keys().public_key()});
        auto replies = drive(folder.path(),
            {request("install_update_custom"), request("check_for_updates_custom", {{"token", " secret "}}),
                request("check_for_updates_custom", {{"token", 7}}), request("check_for_updates_custom")},
            run);
        ASSERT_EQ(replies.size(), 4u);
        // The install goes first, before the check in the same batch has found an update.
        EXPECT_EQ(replies[0], nlohmann::json({{"ok", false}, {"error", "No update available to install"}}));
        // The body comes from the manifest's notes, not from the release's own "Notes".
        EXPECT_EQ(replies[1]["value"].dump(),
            R"({"body":"Faster terminals.","currentVersion":"1.0.1",)"
            R"("date":"2024-05-01T12:30:00Z","version":"1.0.2"})");
        EXPECT_EQ(replies[2]["error"],
            "invalid args `token` for command `check_for_updates_custom`: invalid type: integer `7`, "
            "expected a "
            "string or null");
        // Without a token the arguments still decode, as null is accepted, so this refusal comes
        // later than the one for 7.
        EXPECT_EQ(replies[3]["error"],
            "GitHub Personal Access Token is required for checking updates in a private repository.");
    }

} // namespace
} // namespace kestrow::testing
