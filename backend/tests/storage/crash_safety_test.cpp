#include "storage/document_files.h"
#include "support/private_profile.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

namespace kestrow {
namespace {

    using testing::PrivateProfile;

    // Version i of the document: even ones large enough that writing them takes a while, odd ones tiny.
    std::string version(int i)
    {
        nlohmann::json document = {{"version", i}};
        if (i % 2 == 0)
            document["padding"] = std::string(256 << 10, static_cast<char>('a' + i % 26));
        return document.dump();
    }

    // Starts the command driver on the requests file, in the profile the test process runs in.
    pid_t start_driver(std::filesystem::path const& requests)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, requests.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        char const* argv[] = {KESTROW_INVOKE_PATH, nullptr};
        pid_t pid = 0;
        int started = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(started, 0);
        return pid;
    }

    // The driver starts in about 150 ms and then stores a large version in a few tens of milliseconds, so
    // the kills land before, between and in the middle of saves.
    // Kills a backend that saves big and small versions of one document in a loop at random moments: every
    // document left behind, and every backup, is one whole version.
    TEST(CrashSafety, AKilledSaveLeavesAWholeVersion)
    {
        PrivateProfile profile;
        constexpr int versions = 60;
        std::string requests;
        for (int i = 0; i < versions; ++i)
            requests += nlohmann::json({{"cmd", "save_workspaces"}, {"args", {{"data", version(i)}}}}).dump()
                + "\n";
        testing::write_file(profile.root() / "requests", requests);

        // Saved before: from here on every load must find a whole version, never nothing.
        ASSERT_TRUE(write_document(profile.data_dir(), Document::Workspaces, version(1)));

        auto seed = std::random_device()();
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> delay_ms(150, 700);
        auto whole_version = [](std::string const& text) {
            auto parsed = nlohmann::json::parse(text, nullptr, false);
            return parsed.is_object() && parsed.contains("version")
                && text == version(parsed["version"].get<int>());
        };
        for (int round = 0; round < 20; ++round) {
            pid_t driver = start_driver(profile.root() / "requests");
            std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(random)));
            ::kill(driver, SIGKILL);
            ::waitpid(driver, nullptr, 0);

            auto loaded = read_document(profile.data_dir(), Document::Workspaces);
            ASSERT_TRUE(loaded) << loaded.error();
            EXPECT_TRUE(whole_version(*loaded)) << "round " << round << ": " << loaded->substr(0, 40);
            auto backup = testing::read_file(backup_path(profile.data_dir(), Document::Workspaces));
            EXPECT_TRUE(backup.empty() || whole_version(backup)) << "round " << round;
        }
    }

} // namespace
} // namespace kestrow
