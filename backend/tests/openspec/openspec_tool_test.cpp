/*
 * Checks how the openspec version is read and how npm is run to install the tool, with small shell
 * scripts standing in for both programs. A program that runs but gives no usable version is an
 * empty answer, while one that cannot be started is an error.
 */
#include "openspec/openspec_tool.h"

#include "agents/fake_tools.h"

namespace kestrow::openspec {
namespace {

    using Fakes = agents::FakeToolsTest;

    TEST_F(Fakes, OpenspecVersionReadsTheToolsAnswerToDashV)
    {
        struct Case {
            char const* what;
            char const* answer; // null: no tool at all
            std::expected<std::optional<std::string>, std::string> version;
        };
        Case const cases[] = {
            {"stdout", "echo 0.12.0", std::optional<std::string>("0.12.0")},
            {"stderr", "echo 'openspec v1.2.3' >&2", std::optional<std::string>("1.2.3")},
            {"no version", "echo ok", std::optional<std::string>()},
            {"non-zero exit", "echo 1.2.3; exit 1", std::optional<std::string>()},
            {"missing", nullptr, std::unexpected(std::string("No such file or directory (os error 2)"))},
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.what);
            // Clears the script of the case before, so that the last case finds no tool.
            std::filesystem::remove(bin() / "openspec");
            // The first line makes the script exit with 9 unless its arguments are exactly -V, so
            // a wrong call would show as a missing version.
            if (c.answer)
                fake("openspec", std::string("[ \"$*\" = -V ] || exit 9\n") + c.answer);
            EXPECT_EQ(openspec_version(), c.version);
        }
    }

    TEST_F(Fakes, InstallOpenspecRunsNpmAndAnswersItsResult)
    {
        auto argv = temp() / "npm-argv";
        // Writes one argument per line, so the whole command can be compared below. The blanks
        // around the message show that the output is trimmed.
        fake("npm", "printf '%s\\n' \"$@\" > '" + argv.string() + "'; echo ' added 1 package '");
        auto result = install_openspec();
        ASSERT_TRUE(result) << result.error();
        EXPECT_TRUE(result->success);
        EXPECT_EQ(result->out, "added 1 package");
        EXPECT_EQ(result->err, "");
        EXPECT_EQ(testing::read_file(argv), "install\n-g\n@fission-ai/openspec@latest\n");

        // With the fake removed, an npm elsewhere on the path could still answer, so the path is
        // narrowed first.
        only_fakes_on_path();
        std::filesystem::remove(bin() / "npm");
        auto missing = install_openspec();
        ASSERT_FALSE(missing);
        EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
    }

} // namespace
} // namespace kestrow::openspec
