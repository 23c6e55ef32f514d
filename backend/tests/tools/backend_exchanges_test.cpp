#include "platform/process_runner.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

    // The web wrappers' tests take the replies in this fixture for the backend's own, so it must be what the
    // command driver answers now: a changed answer means making it again and seeing those tests through.
    TEST(BackendExchanges, TheWebTestsFixtureIsWhatTheDriverAnswersNow)
    {
        testing::TempDir temp;
        auto made = temp / "backend-exchanges.json";
        auto run = run_process(ProcessRequest {
            .argv = {KESTROW_NODE_PATH, KESTROW_EXCHANGES_SCRIPT, KESTROW_INVOKE_PATH, made.string()},
        });
        ASSERT_TRUE(run && run->succeeded()) << (run ? run->err : run.error());
        EXPECT_EQ(testing::read_file(made), testing::read_file(KESTROW_EXCHANGES_FIXTURE))
            << "make the fixture again: node scripts/fixtures/make-backend-exchanges.mjs "
               "build/sanitize/kestrow-invoke";
    }

} // namespace
} // namespace kestrow
