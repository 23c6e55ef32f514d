#pragma once

#include "platform/process_runner.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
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

} // namespace kestrow::testing
