#pragma once

#include "config/app_config.h"
#include "config/updater_settings.h"
#include "support/release_feed.h"
#include "support/signing.h"
#include "support/temp_dir.h"
#include "support/test_app.h"
#include "update/update_host.h"
#include "update/update_state.h"

#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace kestrow::testing {

// An application without a display that keeps what the self-update asks of it: the events it sends and the
// restarts it asks for. Its executable is whatever file the test names.
class RecordingApp final : public TestApp, public update::UpdateHost {
public:
    UpdaterSettings settings;
    std::filesystem::path executable;

    std::expected<std::filesystem::path, std::string> data_dir() const override
    {
        return executable.parent_path();
    }
    void emit(std::string_view event, nlohmann::ordered_json const& payload,
        std::optional<std::string_view> target) override
    {
        std::lock_guard lock(m_mutex);
        EXPECT_EQ(event, "update-progress");
        EXPECT_FALSE(target) << "progress goes to every window";
        m_events.push_back(payload);
    }
    UpdaterSettings const* updater_settings() const override { return &settings; }
    std::filesystem::path executable_path() const override { return executable; }
    void restart(std::filesystem::path const& path) override
    {
        std::lock_guard lock(m_mutex);
        m_restarts.push_back(path);
    }

    std::vector<nlohmann::ordered_json> events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    std::vector<std::filesystem::path> restarts() const
    {
        std::lock_guard lock(m_mutex);
        return m_restarts;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<nlohmann::ordered_json> m_events;
    std::vector<std::filesystem::path> m_restarts;
};

// The paths of the release feed of the compiled-in repository.
inline constexpr std::string_view latest_path = "/repos/kestrow/kestrow/releases/latest";
inline std::string asset_path(std::uint64_t id)
{
    return "/repos/kestrow/kestrow/releases/assets/" + std::to_string(id);
}

// Two stand-in feeds (the release API and another host) and a minisign key, shared by the tests of a suite;
// each test starts with a feed that offers 1.0.2 of a small x86-64 program, signed with that key.
class UpdateFeedTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<TempDir>();
        s_api = std::make_unique<ReleaseFeed>(s_folder->path(), "api");
        s_other = std::make_unique<ReleaseFeed>(s_folder->path(), "other");
        s_keys = std::make_unique<MinisignKeys>(s_folder->path());
    }
    static void TearDownTestSuite()
    {
        s_keys.reset();
        s_other.reset();
        s_api.reset();
        s_folder.reset();
    }

    UpdateFeedTest()
    {
        app.settings = *read_updater_settings(plugin_settings());
        app.settings.feed.api_origin = api().origin();
        app.settings.ca_file = api().ca_file();
        app.settings.pubkey = s_keys->public_key();
        std::filesystem::create_directory(m_temp / "bin");
        app.executable = m_temp / "bin" / "kestrow";
        std::filesystem::copy_file("/bin/true", app.executable);
        std::filesystem::permissions(app.executable, std::filesystem::perms(0755));
        package = read_bytes("/bin/true") + std::string(100, 'x');
        serve_release(package, s_keys->sign(package));
        api().forget_requests();
        other().forget_requests();
    }

    static ReleaseFeed& api() { return *s_api; }
    static ReleaseFeed& other() { return *s_other; }
    static MinisignKeys& keys() { return *s_keys; }

    // A file of the test's own folder holding `bytes`, for a route's body_file.
    std::string file_with(std::string const& name, std::string_view bytes) const
    {
        write_file(m_temp / name, bytes);
        return (m_temp / name).string();
    }

    // The routes of a release with assets "latest.json" (id 7) and "kestrow" (id 8), whose manifest offers
    // `version` for this platform at a download address that the check rewrites to asset 8.
    nlohmann::json release_routes(
        std::string_view bytes, std::string const& signature, std::string const& version = "1.0.2") const
    {
        nlohmann::json release {
            {"tag_name", "v" + version},
            {"body", "Notes"},
            {"assets", {{{"name", "latest.json"}, {"id", 7}}, {{"name", "kestrow"}, {"id", 8}}}},
        };
        nlohmann::json manifest {
            {"version", version},
            {"notes", "Faster terminals."},
            {"pub_date", "2024-05-01T12:30:00Z"},
            {"platforms",
                {{"linux-x86_64",
                    {{"url", "https://github.com/kestrow/kestrow/releases/download/v1.0.2/kestrow"},
                        {"signature", signature}}}}},
        };
        return {
            {std::string(latest_path), {{"body", release.dump()}}},
            {asset_path(7), {{"body", manifest.dump()}}},
            {asset_path(8), {{"body_file", file_with("served-package", bytes)}}},
        };
    }

    void serve_release(std::string_view bytes, std::string const& signature) const
    {
        api().set_routes(release_routes(bytes, signature));
    }

    RecordingApp app;
    update::UpdateState state;
    std::string package;

private:
    TempDir m_temp;

    static inline std::unique_ptr<TempDir> s_folder;
    static inline std::unique_ptr<ReleaseFeed> s_api;
    static inline std::unique_ptr<ReleaseFeed> s_other;
    static inline std::unique_ptr<MinisignKeys> s_keys;
};

} // namespace kestrow::testing
