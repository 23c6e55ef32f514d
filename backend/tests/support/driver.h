#pragma once

#include "platform/child_spawn.h"
#include "platform/process_runner.h"
#include "platform/unique_fd.h"
#include "support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace kestrow::testing {

// How one run of the command driver is started.
struct DriverRun {
    std::vector<EnvironmentChange> environment;
    // Shell lines run first, in the shell that then becomes the driver.
    std::string setup;
    // What that shell runs under, for example {"dbus-run-session", "--"} for a session bus of its own.
    std::vector<std::string> launcher;
};

// One run of the driver on `requests`, written to a file in `folder`: a start of the app's backend.
inline std::expected<ProcessOutput, std::string> run_driver(
    std::filesystem::path const& folder, std::vector<nlohmann::json> const& requests, DriverRun const& run)
{
    std::string lines;
    for (auto const& request : requests)
        lines += request.dump() + "\n";
    write_file(folder / "requests", lines);
    ProcessRequest process;
    process.argv = run.launcher;
    process.argv.insert(process.argv.end(),
        {"/bin/sh", "-c", run.setup + "\nexec \"$0\" < \"$1\"", KESTROW_INVOKE_PATH,
            (folder / "requests").string()});
    process.environment = run.environment;
    return run_process(process);
}

// The driver's replies to `requests`, one per request, from one run of it.
inline std::vector<nlohmann::json> drive(std::filesystem::path const& folder,
    std::vector<nlohmann::json> const& requests, DriverRun const& run = {})
{
    auto output = run_driver(folder, requests, run);
    EXPECT_TRUE(output && output->succeeded()) << (output ? output->err : output.error());
    std::vector<nlohmann::json> replies;
    std::istringstream reply_lines(output ? output->out : "");
    for (std::string line; std::getline(reply_lines, line);)
        replies.push_back(nlohmann::json::parse(line));
    EXPECT_EQ(replies.size(), requests.size());
    return replies;
}

inline nlohmann::json request(std::string_view command, nlohmann::json args = nlohmann::json::object())
{
    return {{"cmd", command}, {"args", std::move(args)}};
}

// The driver started once and asked one request at a time, each reply read before the next request goes
// out, so a test can decide what to ask next from what it was answered. It inherits this process's
// environment (a PrivateProfile's folders among it).
class LiveDriver {
public:
    LiveDriver()
    {
        int requests[2] = {-1, -1};
        int replies[2] = {-1, -1};
        EXPECT_EQ(::pipe2(requests, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(replies, O_CLOEXEC), 0);
        UniqueFd child_input(requests[0]);
        UniqueFd child_output(replies[1]);
        m_requests.reset(requests[1]);
        m_replies.reset(replies[0]);
        SpawnSettings spawn;
        posix_spawn_file_actions_adddup2(spawn.actions(), child_input.get(), 0);
        posix_spawn_file_actions_adddup2(spawn.actions(), child_output.get(), 1);
        char const* argv[] = {KESTROW_INVOKE_PATH, nullptr};
        EXPECT_EQ(
            posix_spawn(&m_pid, argv[0], spawn.actions(), nullptr, const_cast<char**>(argv), environ), 0);
    }
    ~LiveDriver()
    {
        // The driver ends when its input does.
        m_requests.reset();
        m_replies.reset();
        ::waitpid(m_pid, nullptr, 0);
    }
    LiveDriver(LiveDriver const&) = delete;
    LiveDriver& operator=(LiveDriver const&) = delete;

    // The reply to `request`; null when the driver ended without one.
    nlohmann::json ask(nlohmann::json const& request)
    {
        std::string line = request.dump() + "\n";
        for (std::string_view rest = line; !rest.empty();) {
            auto written = ::write(m_requests.get(), rest.data(), rest.size());
            if (written <= 0)
                return nullptr;
            rest.remove_prefix(static_cast<std::size_t>(written));
        }
        std::size_t end;
        while ((end = m_pending.find('\n')) == std::string::npos) {
            char buffer[4096];
            auto count = ::read(m_replies.get(), buffer, sizeof buffer);
            if (count <= 0)
                return nullptr;
            m_pending.append(buffer, static_cast<std::size_t>(count));
        }
        auto reply = nlohmann::json::parse(m_pending.substr(0, end));
        m_pending.erase(0, end + 1);
        return reply;
    }

private:
    pid_t m_pid = -1;
    UniqueFd m_requests;
    UniqueFd m_replies;
    // What was read past the last reply's end.
    std::string m_pending;
};

} // namespace kestrow::testing
