/*
 * Runs the command from the command table once for each mix of shell variables and compares the
 * whole answer as text, so the order of the keys counts as well.
 */
#include "app/command_table.h"
#include "support/calls.h"
#include "support/private_profile.h"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

    using testing::PrivateProfile;

    TEST(PlatformInfo, TellsThisPlatformAndTheShellTerminalsStart)
    {
        struct Case {
            std::optional<std::string> kestrow_shell;
            std::optional<std::string> shell;
            std::string expected;
        };
        // KESTROW_SHELL wins over SHELL, an empty KESTROW_SHELL counts as unset, and /bin/bash is
        // the last resort.
        Case const cases[] = {
            {"/usr/bin/fish", "/bin/zsh", "/usr/bin/fish"},
            {"", "/bin/zsh", "/bin/zsh"},
            {std::nullopt, std::nullopt, "/bin/bash"},
        };
        for (auto const& [kestrow_shell, shell, expected] : cases) {
            SCOPED_TRACE(expected);
            PrivateProfile profile;
            profile.set("KESTROW_SHELL", kestrow_shell);
            profile.set("SHELL", shell);
            auto answer
                = testing::run_entry(*command_table().find("get_platform_info"), nlohmann::json::object());
            ASSERT_TRUE(answer) << answer.error();
            // The system and processor names are fixed here, so the test passes only on 64-bit x86
            // Linux; the data folder must come from the same profile the command ran under.
            nlohmann::ordered_json expected_json = {
                {"os", "linux"},
                {"arch", "x86_64"},
                {"appDataDir", profile.data_dir().string()},
                {"pathSeparator", "/"},
                {"defaultShell", expected},
            };
            EXPECT_EQ(*answer, expected_json.dump());
        }
    }

} // namespace
} // namespace kestrow
