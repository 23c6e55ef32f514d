#include "base/json_text.h"
#include "core/call.h"

#include <gtest/gtest.h>
#include <limits>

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

    // Answers written as text must be the bytes the library would write for the same value, for every input:
    // the page cannot tell the two apart.
    TEST(AppendJsonString, WritesWhatTheJsonLibraryWritesForAnyBytes)
    {
        std::string every_byte;
        for (int byte = 0; byte < 256; ++byte)
            every_byte += static_cast<char>(byte);
        std::string const cases[] = {
            "",
            "plain text longer than one word of eight bytes",
            "\"\\\n\t\x01\x1f\x7f",
            "0123456\x1f",
            "01234567\"tail",
            "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
            // Ill-formed: stray continuation, lone lead, overlong, surrogate, above U+10FFFF, cut short.
            "a\x80"
            "b",
            "caf\xE9 cr\xE8me",
            "\xC0\x80",
            "\xE0\x80\x80",
            "\xED\xA0\x80",
            "\xF4\x90\x80\x80",
            "\xF5\x80\x80\x80",
            "long valid prefix before the end \xE2\x82",
            every_byte,
        };
        for (auto const& text : cases) {
            std::string out = "kept,";
            append_json_string(out, text);
            EXPECT_EQ(out,
                "kept,"
                    + nlohmann::ordered_json(text).dump(
                        -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace))
                << ::testing::PrintToString(text);
        }
    }

    TEST(AppendJsonNumber, WritesWhatTheJsonLibraryWrites)
    {
        for (std::uint64_t number : {std::uint64_t {0}, std::uint64_t {7}, std::uint64_t {1'700'000'000'123},
                 std::numeric_limits<std::uint64_t>::max()}) {
            std::string out;
            append_json_number(out, number);
            EXPECT_EQ(out, nlohmann::ordered_json(number).dump());
        }
        std::string out;
        append_json_bool(out, true);
        append_json_bool(out, false);
        EXPECT_EQ(out, "truefalse");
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
