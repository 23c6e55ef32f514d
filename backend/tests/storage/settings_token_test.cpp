/*
 * Checks that a settings text splits into a blanked copy and its token, and that the two join
 * again into the same text. Literal texts go through find_token_field, whose results are compared
 * byte for byte or handed on to with_token. No state is shared, so the tests can run in any order.
 */
#include "storage/settings_token.h"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

    struct FieldCase {
        std::string_view text;
        std::string_view blanked;
        std::string_view token;
        // Tells an empty token from none: "" and the number 5 both give an empty token, but only
        // the string leaves a place to put one back.
        bool has_slot;
    };

    TEST(SettingsToken, TakesTheTopLevelTokenOutAndLeavesEveryOtherByte)
    {
        FieldCase const cases[] = {
            {R"({"themePreset":"default-dark","githubToken":"ghp_abc","petScale":0.45})",
                R"({"themePreset":"default-dark","githubToken":"","petScale":0.45})", "ghp_abc", true},
            {"{ \"githubToken\" :\n \"a\\\"b\\u00e9\" }", "{ \"githubToken\" :\n \"\" }", "a\"b\u00e9", true},
            // Only the top level counts; brackets and keys inside strings and nested values are skipped.
            {R"({"x":{"githubToken":"inner"},"a":"}{\"[","githubToken":"t","l":[1,{"b":2}]})",
                R"({"x":{"githubToken":"inner"},"a":"}{\"[","githubToken":"","l":[1,{"b":2}]})", "t", true},
            {R"({"github\u0054oken":"escaped-key"})", R"({"github\u0054oken":""})", "escaped-key", true},
            // Duplicate keys: every copy is blanked and the last one is the token, as a JSON reader takes it.
            {R"({"githubToken":"first","githubToken":"last"})", R"({"githubToken":"","githubToken":""})",
                "last", true},
            {R"({"githubToken":""})", R"({"githubToken":""})", "", true},
            {R"({"githubToken":5,"petId":"x"})", R"({"githubToken":5,"petId":"x"})", "", false},
            {R"({"petId":"x"})", R"({"petId":"x"})", "", false},
            {"{}", "{}", "", false},
        };
        for (auto const& item : cases) {
            SCOPED_TRACE(item.text);
            auto field = find_token_field(item.text);
            ASSERT_TRUE(field);
            EXPECT_EQ(field->blanked, item.blanked);
            EXPECT_EQ(field->token, item.token);
            EXPECT_EQ(field->has_slot, item.has_slot);
        }
    }

    TEST(SettingsToken, ATextThatIsNoObjectHasNoField)
    {
        // {"githubToken":"t" holds a complete token but never closes, so finding the key is not
        // enough for a result.
        for (std::string_view text : {"", "[]", "null", "\"githubToken\"", "not json",
                 R"({"githubToken":"t")", R"({"githubToken")", R"({"a":[1,2})"}) {
            SCOPED_TRACE(text);
            EXPECT_FALSE(find_token_field(text));
        }
    }

    TEST(SettingsToken, PuttingTheTokenBackRestoresTheSavedText)
    {
        for (std::string_view text : {R"({"sessionTimeoutMinutes":0,"githubToken":"ghp_1","petId":"cat"})",
                 R"({"githubToken":"with \"quotes\" and \\"})"}) {
            SCOPED_TRACE(text);
            auto field = find_token_field(text);
            ASSERT_TRUE(field);
            // The token was decoded on the way out, so its quotes and backslashes must be escaped
            // again to match.
            EXPECT_EQ(with_token(field->blanked, field->token), text);
        }
        // Without a slot the text comes back unchanged; no key is added for the token.
        EXPECT_EQ(with_token(R"({"petId":"x"})", "ghp_1"), R"({"petId":"x"})");
        EXPECT_EQ(with_token("not json", "ghp_1"), "not json");
    }

} // namespace
} // namespace kestrow
