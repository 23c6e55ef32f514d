#include "app/command_table.h"
#include "app/start_backend.h"
#include "core/dispatcher.h"
#include "support/calls.h"
#include "support/git_sandbox.h"
#include "support/private_profile.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace kestrow {
namespace {

    using namespace std::chrono_literals;

    constexpr std::size_t mib = 1 << 20;
    // Longer than any text an error needs to say what was wrong.
    constexpr std::size_t short_error = 256;

    Answer call(
        Backend& backend, std::string const& command, nlohmann::json args, bool* refused_at_once = nullptr)
    {
        auto pending = testing::make_call(command, std::move(args));
        EXPECT_TRUE(backend.dispatch(pending.call)) << command;
        if (refused_at_once)
            *refused_at_once = pending.answer.wait_for(0s) == std::future_status::ready;
        if (pending.answer.wait_for(60s) != std::future_status::ready) {
            ADD_FAILURE() << command << " gave no answer within a minute";
            return std::unexpected("no answer");
        }
        return pending.answer.get();
    }

    class LongInputs : public testing::GitTest {
    protected:
        testing::PrivateProfile m_profile;
        HeadlessApp m_app;
        std::unique_ptr<Backend> m_backend = start_backend(m_app);
    };

    nlohmann::json fitting(ArgKind kind)
    {
        switch (kind) {
        case ArgKind::Boolean:
            return false;
        case ArgKind::TerminalId:
            return 999999;
        case ArgKind::Count16:
            return 24;
        case ArgKind::Number8:
            return 2;
        case ArgKind::OptionalNumber32:
            return 10;
        case ArgKind::String:
        case ArgKind::OptionalString:
            break;
        }
        return "x";
    }

    // Every command with arguments is given 1 MiB in each string argument, the others fitting, and then 1 MiB
    // in every argument: whatever it answers, an error never repeats the input whole. (An update check would
    // reach out to the release server; it reads its token as the other commands read theirs.)
    TEST_F(LongInputs, NoErrorRepeatsAnInputWhole)
    {
        std::filesystem::create_directories(path("empty"));
        m_profile.set("PATH", path("empty").string());
        std::string const huge(mib, 'y');
        int errors = 0;
        for (auto const& entry : command_table().entries()) {
            if (entry.name == "check_for_updates_custom" || entry.args().empty())
                continue;
            for (bool every : {false, true}) {
                auto args = nlohmann::json::object();
                for (auto const& arg : entry.args()) {
                    bool is_string = arg.kind == ArgKind::String || arg.kind == ArgKind::OptionalString;
                    args[std::string(arg.key)]
                        = every || is_string ? nlohmann::json(huge) : fitting(arg.kind);
                }
                SCOPED_TRACE(std::string(entry.name) + (every ? " with every argument long" : ""));
                auto answer = call(*m_backend, std::string(entry.name), args);
                if (answer && entry.name == "pty_create")
                    call(*m_backend, "pty_close", {{"id", nlohmann::json::parse(*answer)}});
                if (!answer) {
                    ++errors;
                    EXPECT_LE(answer.error().size(), short_error) << answer.error().substr(0, 200);
                }
            }
        }
        // Most of them refuse it.
        EXPECT_GE(errors, 60);
    }

    struct RefusalCase {
        char const* command;
        nlohmann::json args;
        std::string error;
        // Refused at the argument check, before the call reaches a lane or a worker.
        bool at_once = false;
    };

    std::string root_error(std::string_view command)
    {
        return fmt::format(
            "invalid args `rootPath` for command `{}`: invalid length: a path of 1048576 bytes, "
            "expected at most 4095",
            command);
    }

    TEST_F(LongInputs, RefuseEachLongValueWithAShortError)
    {
        auto repo = make_repo("repo", {{"a.txt", "a\n"}});
        std::string const huge(mib, 'y');
        std::string const echoed = std::string(64, 'y') + "…";
        std::vector<RefusalCase> cases = {
            {"clear_storage", {{"storageType", huge}}, "Unknown storage type: " + echoed},
            {"agent_detect", {{"agentType", huge}}, "Unknown agent type: " + echoed},
            {"agent_install", {{"agentType", huge}}, "No installer configured for " + echoed},
            {"pty_write", {{"id", huge}, {"data", ""}},
                "invalid args `id` for command `pty_write`: invalid type: string \"" + echoed
                    + "\", expected a terminal id (u64)"},
            {"git_lens_commits", {{"rootPath", repo.string()}, {"allBranches", huge}},
                "invalid args `allBranches` for command `git_lens_commits`: invalid type: string \"" + echoed
                    + "\", expected a boolean"},
            // Each name it tries for the new folder is too long to look up; it used to try the next forever.
            {"git_lens_ensure_worktree",
                {{"rootPath", repo.string()}, {"branchName", huge}, {"isRemote", false}},
                "File name too long (os error 36)"},
        };
        // A root longer than any path is refused at the argument check, by the commands that only read a
        // project as by those that change one.
        for (auto const& entry : command_table().entries()) {
            auto args = nlohmann::json::object();
            bool takes_root = false;
            for (auto const& arg : entry.args()) {
                takes_root = takes_root || arg.key == "rootPath";
                if (arg.kind == ArgKind::String)
                    args[std::string(arg.key)] = "x";
                else if (arg.kind == ArgKind::Boolean)
                    args[std::string(arg.key)] = false;
                else if (arg.kind == ArgKind::Number8)
                    args[std::string(arg.key)] = 2;
            }
            if (!takes_root)
                continue;
            args["rootPath"] = huge;
            cases.push_back({entry.name.data(), args, root_error(entry.name), true});
        }
        EXPECT_EQ(cases.size(), 6u + 25u);
        for (auto const& test : cases) {
            SCOPED_TRACE(test.command);
            bool at_once = false;
            auto answer = call(*m_backend, test.command, test.args, &at_once);
            ASSERT_FALSE(answer.has_value()) << *answer;
            EXPECT_EQ(answer.error(), test.error);
            if (test.at_once) {
                EXPECT_TRUE(at_once);
            }
        }
    }

} // namespace
} // namespace kestrow
