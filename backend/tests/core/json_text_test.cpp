#include "core/call.h"
#include "core/json_text.h"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

    // The fast literal is what the page parses in place of the library's own: any byte it writes differently
    // would change an answer.
    TEST(JsonStringLiteral, WritesWhatTheJsonLibraryWrites)
    {
        std::string every_control;
        for (char byte = 0; byte < 0x20; ++byte)
            every_control += byte;
        std::string const cases[] = {
            "",
            "plain text",
            every_control,
            "\x1b[31mred\x1b[0m\r\n",
            "quote \" backslash \\ slash / delete \x7f",
            "\xE2\x94\x82 box \xE2\x94\x80 and \xF0\x9F\x98\x80",
            "\"\\\"\\",
        };
        for (auto const& text : cases)
            EXPECT_EQ(json_string_literal(text), nlohmann::ordered_json(text).dump())
                << ::testing::PrintToString(text);
    }

    TEST(JsonStringLiteral, ATextReplyIsValidJsonEvenForStrayBytes)
    {
        std::string sent;
        Reply reply([&](Answer answer) { sent = *answer; });
        reply.resolve_text("a\xFF"
                           "b");
        EXPECT_EQ(nlohmann::json::parse(sent),
            "a\xEF\xBF\xBD"
            "b");
    }

} // namespace
} // namespace kestrow
