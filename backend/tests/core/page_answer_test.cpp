#include "core/page_answer.h"

#include "core/call.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace kestrow {
namespace {

    // What the page's side makes of what it is given: the text after a T as it is, anything else parsed.
    nlohmann::json as_page_takes_it(std::string const& page_text)
    {
        if (page_text.starts_with('T'))
            return {{"ok", true}, {"value", page_text.substr(1)}};
        return nlohmann::json::parse(page_text);
    }

    // A text answer goes as the text itself, so the page never parses megabytes of terminal output; every
    // answer means to the page what its JSON envelope meant.
    TEST(PageAnswer, GivesTextAsItIsAndEveryOtherAnswerAsItsEnvelope)
    {
        Answer const answers[] = {
            nlohmann::json("\x1b[31m\xE2\x94\x82 red\x1b[0m\r\n\"quoted\" \\ T{\"ok\":false}").dump(),
            nlohmann::json("").dump(),
            nlohmann::json("T").dump(),
            nlohmann::json(nullptr).dump(),
            nlohmann::json(42).dump(),
            nlohmann::json::array({"a", "b"}).dump(),
            nlohmann::json({{"ok", false}}).dump(),
            std::unexpected(std::string("the terminal has gone")),
        };
        for (auto const& answer : answers) {
            auto expected = answer ? nlohmann::json {{"ok", true}, {"value", nlohmann::json::parse(*answer)}}
                                   : nlohmann::json {{"ok", false}, {"error", answer.error()}};
            EXPECT_EQ(as_page_takes_it(page_answer(answer)), expected) << (answer ? *answer : answer.error());
        }
        EXPECT_EQ(page_answer(nlohmann::json("a line\r\n").dump()), "Ta line\r\n");
    }

} // namespace
} // namespace kestrow
