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

    // The page takes a text answer as the text itself, where it would parse the literal: the text must be
    // what the page's parser would make of it, and anything that is not one whole literal is left to it.
    TEST(JsonStringValue, DecodesALiteralAsTheParserDoes)
    {
        std::string every_byte_text;
        for (int byte = 1; byte < 256; ++byte)
            every_byte_text += static_cast<char>(byte);
        std::string const round_trips[] = {
            "",
            "plain text longer than one word of eight bytes",
            every_byte_text,
            "\x1b[31mred\x1b[0m\r\n",
            "\xE2\x94\x82 box \xE2\x94\x80 and \xF0\x9F\x98\x80 \"quoted\" \\ end\\",
        };
        for (auto const& text : round_trips) {
            auto literal = nlohmann::ordered_json(text).dump(
                -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
            EXPECT_EQ(json_string_value(literal), nlohmann::json::parse(literal).get<std::string>())
                << ::testing::PrintToString(text);
        }
        std::pair<std::string, std::string> const escapes[] = {
            {R"("\/\b\f\n\r\t")", "/\b\f\n\r\t"},
            {R"("\u00e9\u2502\ud83d\ude00")", "\u00e9\u2502\U0001F600"},
            {R"("lone \ud83d and \ude00")", "lone \uFFFD and \uFFFD"},
            {R"("\ud83d\u0041")", "\uFFFDA"},
        };
        for (auto const& [literal, text] : escapes)
            EXPECT_EQ(json_string_value(literal), text) << literal;
    }

    TEST(JsonStringValue, GivesNothingForAnythingButOneWholeLiteral)
    {
        std::string const others[] = {
            "",
            "null",
            "[\"a\"]",
            "{\"ok\":true}",
            "\"",
            "\"open",
            "\"a\" \"b\"",
            "\"a\"x",
            R"("\x")",
            R"("\u12")",
            R"("\u12g4")",
            R"("trailing \")",
            "\"raw\nline\"",
        };
        for (auto const& json : others)
            EXPECT_EQ(json_string_value(json), std::nullopt) << ::testing::PrintToString(json);
    }

} // namespace
} // namespace kestrow
