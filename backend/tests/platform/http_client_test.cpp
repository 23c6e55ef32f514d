#include "platform/http_client.h"

#include <gtest/gtest.h>

namespace kestrow::http {
namespace {

    TEST(BodyText, DecodesTheCharsetTheBodyOrItsHeaderNames)
    {
        struct Case {
            std::optional<std::string> content_type;
            std::string body;
            std::string text;
        };
        using namespace std::string_literals;
        // One to four bytes a character in UTF-8; in UTF-16 the last one is a surrogate pair.
        std::string const four = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"; // "Aé€😀"
        std::string const fffd = "\xEF\xBF\xBD";
        Case const cases[] = {
            {std::nullopt, four, four},
            {"application/json", "\xEF\xBB\xBF{}\xFF", "{}" + fffd},
            {std::nullopt, "\xFF\xFE"s + "A\0\xE9\0\xAC\x20\x3D\xD8\x00\xDE"s, four},
            {"text/plain; charset=UTF-16BE", "\0A\0\xE9\x20\xAC\xD8\x3D\xDE\x00"s, four},
            // A lone surrogate and an odd last byte each become U+FFFD.
            {"text/plain; charset=\"utf-16le\"", "\x3D\xD8"s + "A\0!"s, fffd + "A" + fffd},
            // A byte-order mark decides over the header.
            {"text/plain; charset=iso-8859-1", "\xFE\xFF\0A"s, "A"},
            {"text/plain; charset=ISO-8859-1", "caf\xE9 \xFF", "caf\xC3\xA9 \xC3\xBF"},
        };
        for (auto const& c : cases) {
            Response response {.status = 200, .content_type = c.content_type, .body = c.body};
            EXPECT_EQ(body_text(response), c.text) << ::testing::PrintToString(c.body);
        }
    }

} // namespace
} // namespace kestrow::http
