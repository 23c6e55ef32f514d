#include "platform/process_runner.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kestrow {
namespace {

    // What agents print all the time: status bullets, tree connectors, boxes and shades, emoji, and Chinese,
    // Japanese and Korean text in file names and commit messages.
    constexpr std::u32string_view printed_by_agents
        = U"⏺✻⎿✓✗●◆▶⚡❯…╭─╮░▒▓█"
          U"🚀✨🎉👍🔥"
          U"日本語中文한국어";

    // The web view draws a character the bundled fonts lack with an installed font that has it; without
    // one it draws an empty box.
    TEST(FallbackFonts, AnInstalledFontDrawsEveryCharacterAgentsPrint)
    {
        std::vector<std::string> missing;
        for (char32_t code_point : printed_by_agents) {
            auto const pattern = fmt::format(":charset={:x}", static_cast<unsigned>(code_point));
            auto listed
                = run_process({.argv = {"fc-list", pattern, "family"}, .timeout = std::chrono::seconds(30)});
            ASSERT_TRUE(listed) << listed.error();
            ASSERT_TRUE(listed->succeeded()) << listed->err;
            if (listed->out.empty())
                missing.push_back(fmt::format("U+{:04X}", static_cast<unsigned>(code_point)));
        }
        EXPECT_EQ(missing, std::vector<std::string> {}) << "run scripts/install-deps.sh";
    }

} // namespace
} // namespace kestrow
