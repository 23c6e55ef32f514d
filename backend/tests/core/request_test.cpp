/*
 * Feeds whole request texts to decode_request_head and checks what it tells from their beginning:
 * the command, and the arguments that stand before the first long or nested value. A table pairs
 * request texts with the head they should give. One loop runs the table, comparing first whether
 * there is a head at all and then its command and arguments.
 */
#include "core/request.h"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

    struct HeadCase {
        char const* what;
        std::string text;
        // Empty when the head names no command.
        std::optional<RequestHead> expected;
    };

    // 64 KiB of one letter, so that whatever a case places after it lies far from the start of the
    // text.
    std::string const long_text(64 * 1024, 'x');

    TEST(RequestHead, TellsTheCommandAndTheArgumentsBeforeTheFirstLongOrNestedValue)
    {
        HeadCase const cases[] = {
            {"a terminal write as the page sends it",
                R"({"id":12,"cmd":"pty_write","args":{"id":3,"data":")" + long_text + R"("}})",
                RequestHead {"pty_write", {{"id", 3}}}},
            {"a project root before the content",
                R"({"cmd":"git_lens_resolve_conflict","args":{"rootPath":"/p/a","filePath":"f","content":")"
                    + long_text + "\"}}",
                RequestHead {"git_lens_resolve_conflict", {{"rootPath", "/p/a"}, {"filePath", "f"}}}},
            {"the lane's argument after the long text",
                R"({"cmd":"pty_write","args":{"data":")" + long_text + R"(","id":3}})",
                RequestHead {"pty_write", nlohmann::json::object()}},
            {"the lane's argument after a nested value",
                R"({"cmd":"pty_write","args":{"data":{"id":1},"id":3}})",
                RequestHead {"pty_write", nlohmann::json::object()}},
            {"the command after the arguments", R"({"args":{"id":3},"cmd":"pty_read"})",
                RequestHead {"pty_read", {{"id", 3}}}},
            {"the command after the head", R"({"args":{"data":")" + long_text + R"("},"cmd":"pty_read"})",
                std::nullopt},
            {"a command that is no string", R"({"cmd":7,"args":{"id":3}})", std::nullopt},
            {"no object", R"(["cmd","pty_read"])", std::nullopt},
            {"no JSON", "cmd: pty_read", std::nullopt},
        };
        for (auto const& test : cases) {
            SCOPED_TRACE(test.what);
            auto head = decode_request_head(test.text);
            // This has to be an ASSERT, since both optionals are read below. Once they agree on
            // having a value, testing head alone is enough for both.
            ASSERT_EQ(head.has_value(), test.expected.has_value());
            if (!head)
                continue;
            EXPECT_EQ(head->command, test.expected->command);
            EXPECT_EQ(head->args, test.expected->args);
        }
    }

} // namespace
} // namespace kestrow
