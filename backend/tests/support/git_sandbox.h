#pragma once

#include "platform/process_runner.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace kestrow::testing {

// A test whose git runs see only a private HOME and a private global configuration (a fixed user, "main" as
// the first branch), never the developer's or the machine's settings.
class GitTest : public ::testing::Test {
protected:
    GitTest()
    {
        write_file(m_temp / "home" / ".gitconfig",
            "[user]\n\tname = Test User\n\temail = test@example.com\n"
            "[init]\n\tdefaultBranch = main\n");
        m_environment.set("HOME", (m_temp / "home").string());
        m_environment.set("GIT_CONFIG_GLOBAL", (m_temp / "home" / ".gitconfig").string());
        m_environment.set("GIT_CONFIG_NOSYSTEM", "1");
        m_environment.set("XDG_CONFIG_HOME", std::nullopt);
        for (auto const* name : {"GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE"})
            m_environment.set(name, std::nullopt);
    }

    // A folder of the test's own, removed when it ends.
    [[nodiscard]] std::filesystem::path path(std::string_view name) const { return m_temp / name; }

    // Runs git for the test's set-up and fails the test when git fails; returns its standard output.
    static std::string git(std::filesystem::path const& dir, std::vector<std::string> args)
    {
        args.insert(args.begin(), "git");
        auto run = run_process(ProcessRequest {.argv = args, .working_dir = dir});
        EXPECT_TRUE(run && run->succeeded())
            << dir << " " << ::testing::PrintToString(args) << ": " << (run ? run->err : run.error());
        return run ? run->out : "";
    }

    // A new repository at `name` with one commit holding `files` (path, content).
    std::filesystem::path make_repo(
        std::string_view name, std::vector<std::pair<std::string, std::string>> const& files)
    {
        auto repo = path(name);
        std::filesystem::create_directories(repo);
        git(repo, {"init", "-q"});
        for (auto const& [file, content] : files)
            write_file(repo / file, content);
        git(repo, {"add", "-A"});
        git(repo, {"commit", "-q", "--allow-empty", "-m", "first"});
        return repo;
    }

    ScopedEnvironment& environment() { return m_environment; }

private:
    TempDir m_temp;
    ScopedEnvironment m_environment;
};

} // namespace kestrow::testing
