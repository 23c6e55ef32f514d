/*
 * Checks how a process's exit code and raw output become a command result and its JSON, and how an
 * errno value becomes error text.
 */
#include "core/command_result.h"

#include "base/error_text.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace kestrow {
namespace {

    TEST(CommandResult, DecodesTrimsAndWritesInFieldOrder)
    {
        auto ok = command_result_from_output(0, "line\n", "  \n");
        EXPECT_EQ(nlohmann::ordered_json(ok).dump(), R"({"success":true,"stdout":"line","stderr":""})");

        // The lone byte 0xFF is not valid UTF-8, so U+FFFD (EF BF BD) takes its place; the literal
        // is split because `b` would otherwise be read as another hex digit.
        auto failed = command_result_from_output(1,
            "a\xFF"
            "b",
            "");
        EXPECT_FALSE(failed.success);
        EXPECT_EQ(failed.out,
            "a\xEF\xBF\xBD"
            "b");
        EXPECT_EQ(failed.err, "");

        // No exit code at all (killed by a signal) is a failure too.
        EXPECT_FALSE(command_result_from_output(std::nullopt, "", "").success);
    }

    TEST(OsErrorText, IsTheSystemMessageWithTheCode)
    {
        EXPECT_EQ(os_error_text(ENOENT), "No such file or directory (os error 2)");
        EXPECT_EQ(os_error_text(EACCES), "Permission denied (os error 13)");
    }

} // namespace
} // namespace kestrow
