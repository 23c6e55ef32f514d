#include "support/driver.h"
#include "support/private_profile.h"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

    using testing::DriverRun;
    using testing::PrivateProfile;
    using testing::request;
    using testing::TempDir;

    std::string settings_with(std::string_view token)
    {
        return R"({"sessionTimeoutMinutes":0,"defaultFontSize":10,"themePreset":"default-dark","githubToken":")"
            + std::string(token) + R"(","petEnabled":false,"petScale":0.45})";
    }

    // Every file of the profile that holds `secret` as it is: data, configuration and keyring folders.
    std::vector<std::string> files_holding(std::filesystem::path const& root, std::string_view secret)
    {
        std::vector<std::string> found;
        for (auto const& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.is_regular_file() && testing::read_file(entry.path()).find(secret) != std::string::npos)
                found.push_back(entry.path().string());
        }
        return found;
    }

    std::size_t sealed_tokens(std::filesystem::path const& config_dir)
    {
        std::size_t count = 0;
        if (std::filesystem::exists(config_dir)) {
            for (auto const& entry : std::filesystem::directory_iterator(config_dir))
                count += entry.path().extension() == ".sealed";
        }
        return count;
    }

    nlohmann::json ok(nlohmann::json value)
    {
        return {{"ok", true}, {"value", std::move(value)}};
    }

    // Saves a token, restarts, moves a token out of an old clear-text file and clears the settings; every
    // driver run is a restart of the backend. `in_secret_service` tells where the token should rest.
    void check_token_at_rest(PrivateProfile const& profile, DriverRun const& run, bool in_secret_service)
    {
        TempDir requests;
        auto settings_file = profile.data_dir() / "settings.json";
        auto const saved = settings_with("ghp_SavedToken123");
        auto replies = testing::drive(requests.path(), {request("save_settings", {{"data", saved}})}, run);
        ASSERT_EQ(replies, std::vector {ok(nullptr)});
        EXPECT_EQ(testing::read_file(settings_file), settings_with(""));
        EXPECT_EQ(files_holding(profile.root(), "ghp_SavedToken123"), std::vector<std::string>());
        EXPECT_EQ(sealed_tokens(profile.config_dir()), in_secret_service ? 0u : 1u);

        replies = testing::drive(requests.path(), {request("load_settings")}, run);
        EXPECT_EQ(replies, std::vector {ok(saved)});

        // A file written while the token was kept in the clear is read as it is, and loses the token at once.
        auto const old = settings_with("ghp_OldClearToken");
        testing::write_file(settings_file, old);
        replies = testing::drive(requests.path(), {request("load_settings")}, run);
        EXPECT_EQ(replies, std::vector {ok(old)});
        EXPECT_EQ(files_holding(profile.root(), "ghp_OldClearToken"), std::vector<std::string>());
        replies = testing::drive(requests.path(), {request("load_settings")}, run);
        EXPECT_EQ(replies, std::vector {ok(old)});

        // "Clear Settings" takes the stored token with the document: a settings file written afterwards has
        // no token to get back.
        replies
            = testing::drive(requests.path(), {request("clear_storage", {{"storageType", "settings"}})}, run);
        EXPECT_EQ(replies, std::vector {ok(nullptr)});
        testing::write_file(settings_file, settings_with(""));
        replies = testing::drive(requests.path(), {request("load_settings")}, run);
        EXPECT_EQ(replies, std::vector {ok(settings_with(""))});
        EXPECT_EQ(sealed_tokens(profile.config_dir()), 0u);
    }

    TEST(AccessToken, RestsSealedWhenNoSecretServiceAnswers)
    {
        PrivateProfile profile;
        check_token_at_rest(profile, {.environment = profile.environment()}, false);
    }

    TEST(AccessToken, RestsInTheSecretServiceWhenOneAnswers)
    {
        PrivateProfile profile;
        // A session bus and an unlocked keyring of the test's own; the keyring files land in the profile, and
        // its control socket in a runtime folder of the test's, away from a desktop session's keyring.
        auto runtime = profile.root() / "runtime";
        std::filesystem::create_directory(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        profile.set("XDG_RUNTIME_DIR", runtime.string());
        DriverRun run {
            .environment = profile.environment(),
            .setup = "printf %s kestrow-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null "
                     "|| exit 3",
            .launcher = {"dbus-run-session", "--"},
        };
        // The probe makes a call of its own: a keyring daemon that never heard from the bus would outlive
        // the session.
        TempDir probe_folder;
        auto probed = testing::run_driver(
            probe_folder.path(), {request("clear_storage", {{"storageType", "settings"}})}, run);
        if (!probed || !probed->succeeded())
            GTEST_SKIP() << "no Secret Service could be started here; the sealed fallback is tested alone";
        check_token_at_rest(profile, run, true);
    }

} // namespace
} // namespace kestrow
