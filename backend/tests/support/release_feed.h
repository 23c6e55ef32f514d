#pragma once

#include "platform/child_spawn.h"
#include "support/temp_dir.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace kestrow::testing {

// One instance of the stand-in release feed (support/release_feed.py): an HTTPS server on 127.0.0.1 whose
// certificate is signed by a CA made in `folder`, answering from routes the test sets and logging each
// request. Two instances in one folder share the CA and are two different origins.
class ReleaseFeed {
public:
    ReleaseFeed(std::filesystem::path folder, std::string name)
        : m_folder(std::move(folder))
        , m_name(std::move(name))
    {
        set_routes(nlohmann::json::object());
        std::vector<std::string> argv {"python3", KESTROW_RELEASE_FEED_SCRIPT, m_folder.string(), m_name};
        auto c_argv = c_string_array(argv);
        if (::posix_spawnp(&m_pid, "python3", nullptr, nullptr, c_argv.data(), environ) != 0) {
            ADD_FAILURE() << "cannot start the release feed";
            return;
        }
        auto port_file = m_folder / (m_name + ".port");
        for (int waited = 0; !std::filesystem::exists(port_file) && waited < 300; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ifstream(port_file) >> m_port;
        EXPECT_NE(m_port, 0) << "the release feed did not start";
    }
    ~ReleaseFeed()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    ReleaseFeed(ReleaseFeed const&) = delete;
    ReleaseFeed& operator=(ReleaseFeed const&) = delete;

    // "https://127.0.0.1:PORT"
    [[nodiscard]] std::string origin() const { return "https://127.0.0.1:" + std::to_string(m_port); }
    [[nodiscard]] std::string ca_file() const { return (m_folder / "ca.pem").string(); }

    // Replaces every route: path -> {status, body | body_file, headers, redirect, chunked, no_length, cut,
    // stall}. The feed reads them again for each request.
    void set_routes(nlohmann::json const& routes) const
    {
        auto path = m_folder / (m_name + ".routes.json");
        std::ofstream(path.string() + ".tmp") << routes.dump();
        std::filesystem::rename(path.string() + ".tmp", path);
    }

    // The requests so far, oldest first: {method, path, headers}.
    [[nodiscard]] std::vector<nlohmann::json> requests() const
    {
        std::vector<nlohmann::json> logged;
        std::ifstream log(m_folder / (m_name + ".log"));
        for (std::string line; std::getline(log, line);)
            logged.push_back(nlohmann::json::parse(line));
        return logged;
    }

    [[nodiscard]] std::vector<std::string> requested_paths() const
    {
        std::vector<std::string> paths;
        for (auto const& request : requests())
            paths.push_back(request["path"]);
        return paths;
    }

    void forget_requests() const { std::filesystem::remove(m_folder / (m_name + ".log")); }

private:
    std::filesystem::path m_folder;
    std::string m_name;
    pid_t m_pid = -1;
    int m_port = 0;
};

} // namespace kestrow::testing
