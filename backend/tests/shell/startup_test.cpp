/*
 * Starts the app with no display to connect to and checks its exit status and both output streams
 * in full. The home and data folders lie in a temporary folder, so the run does not depend on the
 * user's own.
 */
#include "platform/process_runner.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

    TEST(Startup, EndsWithStatus101AndOneLineWhenItCannotRun)
    {
        testing::TempDir temp;
        auto output = run_process({
            .argv = {KESTROW_APP_PATH},
            .environment = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt},
                {"HOME", temp.path().string()}, {"XDG_DATA_HOME", (temp / "data").string()},
                // The sanitizer build would report the display libraries' own start-up allocations.
                {"ASAN_OPTIONS", "detect_leaks=0"}},
            .timeout = std::chrono::seconds(30),
        });
        // This fails when the program could not be run at all; a bad exit status shows below.
        ASSERT_TRUE(output) << output.error();
        EXPECT_EQ(output->exit_code, 101);
        EXPECT_EQ(output->err, "failed to run the application: cannot open the display\n");
        EXPECT_EQ(output->out, "");
    }

} // namespace
} // namespace kestrow
