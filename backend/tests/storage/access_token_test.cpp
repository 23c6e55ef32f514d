#include "app/start_backend.h"
#include "core/dispatcher.h"
#include "support/calls.h"
#include "support/driver.h"
#include "support/outcome.h"
#include "support/private_profile.h"
#include "tools/headless_app.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace kestrow {
namespace {

    using namespace std::chrono_literals;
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

    // A session bus at the profile's address that answers nothing: it counts the connections made to it,
    // which is how a keyring call begins, and either closes each at once (the keyring then fails fast, and
    // the token is sealed) or holds them open until released, as a keyring waiting on the user does.
    class FakeSessionBus {
    public:
        enum class Connections : std::uint8_t {
            CloseAtOnce,
            HoldUntilReleased,
        };

        FakeSessionBus(PrivateProfile const& profile, Connections connections)
            : m_path(profile.root() / "no-bus")
            , m_listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
            , m_connections(connections)
        {
            sockaddr_un address {.sun_family = AF_UNIX, .sun_path = {}};
            m_path.string().copy(address.sun_path, sizeof address.sun_path - 1);
            EXPECT_EQ(::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            EXPECT_EQ(::listen(m_listener, 16), 0);
            m_thread = std::thread([this] { serve(); });
        }
        FakeSessionBus(FakeSessionBus const&) = delete;
        FakeSessionBus& operator=(FakeSessionBus const&) = delete;
        ~FakeSessionBus()
        {
            m_stopping = true;
            m_thread.join();
            release();
            ::close(m_listener);
            std::filesystem::remove(m_path);
        }

        int connections() const { return m_count; }

        // Closes the connections held open.
        void release()
        {
            std::lock_guard lock(m_mutex);
            for (int held : m_held)
                ::close(held);
            m_held.clear();
        }

    private:
        void serve()
        {
            while (!m_stopping) {
                pollfd waiting {.fd = m_listener, .events = POLLIN, .revents = 0};
                if (::poll(&waiting, 1, 20) != 1)
                    continue;
                int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (connection < 0)
                    continue;
                ++m_count;
                std::lock_guard lock(m_mutex);
                if (m_connections == Connections::CloseAtOnce)
                    ::close(connection);
                else
                    m_held.push_back(connection);
            }
        }

        std::filesystem::path m_path;
        int m_listener;
        Connections m_connections;
        std::atomic<int> m_count = 0;
        std::atomic<bool> m_stopping = false;
        std::mutex m_mutex;
        std::vector<int> m_held;
        std::thread m_thread;
    };

    // Calls through the command table in this process, as the page does, each answered before the next.
    class TokenCalls {
    public:
        Answer call(std::string const& command, nlohmann::json args = nlohmann::json::object())
        {
            auto pending = send(command, std::move(args));
            if (pending.wait_for(60s) != std::future_status::ready)
                return std::unexpected("no answer");
            return pending.get();
        }

        std::future<Answer> send(std::string const& command, nlohmann::json args)
        {
            auto pending = testing::make_call(command, std::move(args));
            EXPECT_TRUE(m_backend->dispatch(pending.call));
            return std::move(pending.answer);
        }

    private:
        HeadlessApp m_app;
        std::unique_ptr<Backend> m_backend = start_backend(m_app);
    };

    TEST(AccessToken, ASettingsSaveLeavesTheStoredTokenAloneAndCallsNoKeyring)
    {
        PrivateProfile profile;
        TokenCalls backend;
        auto settings_file = profile.data_dir() / "settings.json";
        ASSERT_EQ(backend.call("set_access_token", {{"token", "ghp_Kept123"}}), "null");
        FakeSessionBus bus(profile, FakeSessionBus::Connections::CloseAtOnce);
        // What the page saves on every change, also of settings it read with their defaults.
        ASSERT_EQ(backend.call("save_settings", {{"data", settings_with("")}}), "null");
        ASSERT_EQ(backend.call("save_settings", {{"data", "{\"petEnabled\":true}"}}), "null");
        EXPECT_EQ(bus.connections(), 0);
        EXPECT_EQ(testing::read_file(settings_file), "{\"petEnabled\":true}");

        ASSERT_EQ(backend.call("save_settings", {{"data", settings_with("")}}), "null");
        EXPECT_EQ(backend.call("load_settings"), nlohmann::json(settings_with("ghp_Kept123")).dump());

        // The user clears the token.
        ASSERT_EQ(backend.call("set_access_token", {{"token", ""}}), "null");
        EXPECT_EQ(backend.call("load_settings"), nlohmann::json(settings_with("")).dump());
        EXPECT_EQ(sealed_tokens(profile.config_dir()), 0u);
    }

    TEST(AccessToken, AKeyringThatDoesNotAnswerHoldsUpNoDocument)
    {
        PrivateProfile profile;
        TokenCalls backend;
        FakeSessionBus bus(profile, FakeSessionBus::Connections::HoldUntilReleased);
        auto stored = backend.send("set_access_token", {{"token", "ghp_Slow123"}});
        for (auto waited = 0ms; bus.connections() == 0 && waited < 60s; waited += 10ms)
            std::this_thread::sleep_for(10ms);
        ASSERT_GE(bus.connections(), 1);

        EXPECT_EQ(backend.call("save_workspaces", {{"data", "{}"}}), "null");
        EXPECT_EQ(backend.call("save_settings", {{"data", settings_with("")}}), "null");
        EXPECT_EQ(stored.wait_for(0s), std::future_status::timeout);

        // Once the keyring gives up, the token is sealed instead.
        bus.release();
        ASSERT_EQ(stored.wait_for(60s), std::future_status::ready);
        EXPECT_EQ(testing::outcome(stored.get()), "ok: null");
        EXPECT_EQ(sealed_tokens(profile.config_dir()), 1u);
    }

    TEST(AccessToken, ABrokenTokenFolderFailsOnlyTheTokenWithItsOwnError)
    {
        struct Case {
            char const* what;
            std::function<void(PrivateProfile const&)> break_folder;
            std::string error;
        };
        Case const cases[] = {
            {"a file where the configuration folder should be",
                [](PrivateProfile const& profile) { testing::write_file(profile.config_dir(), "a file"); },
                "Failed to store the access token: Not a directory (os error 20)"},
            {"a folder where the sealed token should be",
                [](PrivateProfile const& profile) {
                    TokenCalls backend;
                    EXPECT_EQ(backend.call("set_access_token", {{"token", "ghp_First123"}}), "null");
                    for (auto const& entry : std::filesystem::directory_iterator(profile.config_dir())) {
                        if (entry.path().extension() == ".sealed") {
                            std::filesystem::remove(entry.path());
                            std::filesystem::create_directory(entry.path());
                        }
                    }
                },
                "Failed to store the access token: Is a directory (os error 21)"},
        };
        for (auto const& test : cases) {
            SCOPED_TRACE(test.what);
            PrivateProfile profile;
            test.break_folder(profile);
            TokenCalls backend;
            EXPECT_EQ(backend.call("save_settings", {{"data", settings_with("")}}), "null");
            EXPECT_EQ(testing::read_file(profile.data_dir() / "settings.json"), settings_with(""));
            EXPECT_EQ(testing::outcome(backend.call("set_access_token", {{"token", "ghp_New123"}})),
                "error: " + test.error);
            EXPECT_EQ(files_holding(profile.root(), "ghp_New123"), std::vector<std::string>());
            // A settings text that still carries a token is written all the same, without it.
            EXPECT_EQ(
                testing::outcome(backend.call("save_settings", {{"data", settings_with("ghp_New123")}})),
                "error: " + test.error);
            EXPECT_EQ(testing::read_file(profile.data_dir() / "settings.json"), settings_with(""));
        }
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
