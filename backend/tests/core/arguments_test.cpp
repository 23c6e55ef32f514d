/*
 * Checks how a command's JSON arguments become C++ parameters and how its result becomes a reply.
 * Small functions are wrapped as command entries, most of them run through run_entry, which yields
 * the answer as JSON text or an error string. The first part sends a table of JSON values through
 * an echo command for each kind of parameter. The rest covers key lookup, parameters supplied by
 * the application instead of the page, errors, exceptions and a reply that is dropped without an
 * answer.
 */
#include "core/adapter.h"
#include "core/dispatcher.h"
#include "support/calls.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace kestrow {
namespace {

    using testing::run_entry;

    // This and the echoes that follow return their argument unchanged, so an answer shows exactly
    // what the decoder made of the JSON value.
    std::string echo_string(std::string v)
    {
        return v;
    }
    std::optional<std::string> echo_optional_string(std::optional<std::string> v)
    {
        return v;
    }
    bool echo_boolean(bool v)
    {
        return v;
    }
    // Returns the plain 64-bit number, so the id can be compared as JSON like the other kinds.
    std::uint64_t echo_terminal_id(TerminalId v)
    {
        return v;
    }
    std::uint16_t echo_count16(std::uint16_t v)
    {
        return v;
    }
    std::uint8_t echo_number8(std::uint8_t v)
    {
        return v;
    }
    std::optional<std::uint32_t> echo_optional_number32(std::optional<std::uint32_t> v)
    {
        return v;
    }

    // The order has to match the columns of KindCase::answers, because the test uses one index for
    // both.
    constexpr CommandEntry kind_entries[] = {
        command<&echo_string>("test_string", RunMode::Direct, LanePolicy::Concurrent, {"v"}),
        command<&echo_optional_string>(
            "test_optional_string", RunMode::Direct, LanePolicy::Concurrent, {"v"}),
        command<&echo_boolean>("test_boolean", RunMode::Direct, LanePolicy::Concurrent, {"v"}),
        command<&echo_terminal_id>("test_terminal_id", RunMode::Direct, LanePolicy::Concurrent, {"v"}),
        command<&echo_count16>("test_count16", RunMode::Direct, LanePolicy::Concurrent, {"v"}),
        command<&echo_number8>("test_number8", RunMode::Direct, LanePolicy::Concurrent, {"v"}),
        command<&echo_optional_number32>(
            "test_optional_number32", RunMode::Direct, LanePolicy::Concurrent, {"v"}),
    };

    // What each kind answers for one JSON value: the echoed value, or null where the argument is refused.
    struct KindCase {
        // A null pointer is different from the text "null", which sends the key with a JSON null.
        char const* value; // JSON text of the argument; null pointer: the key is absent
        // Answers are JSON text, so an echoed string keeps its quotes: "\"3\"" is the string and
        // "3" the number.
        std::array<char const*, 7> answers; // string, string or null, boolean, id, u16, u8, u32 or null
    };

    // Tested as a pointer, so it cannot be mixed up with the answer "null".
    constexpr char const* refused = nullptr;

    // Form counts as well as value: 3.0 and 1e2 are whole numbers, but they parse as floating
    // point and are refused. Each unsigned kind is tried at its largest value and one above it,
    // such as 255 and 256 for eight bits. 18446744073709551616 no longer fits 64 bits, so the
    // library reads it as floating point too. A missing key gives the same result as null.
    KindCase const kind_cases[] = {
        {"3", {refused, refused, refused, "3", "3", "3", "3"}},
        {"\"3\"", {"\"3\"", "\"3\"", refused, refused, refused, refused, refused}},
        {"\"\"", {"\"\"", "\"\"", refused, refused, refused, refused, refused}},
        {"-1", {refused, refused, refused, refused, refused, refused, refused}},
        {"2.5", {refused, refused, refused, refused, refused, refused, refused}},
        {"3.0", {refused, refused, refused, refused, refused, refused, refused}},
        {"1e2", {refused, refused, refused, refused, refused, refused, refused}},
        {"18446744073709551615",
            {refused, refused, refused, "18446744073709551615", refused, refused, refused}},
        {"18446744073709551616", {refused, refused, refused, refused, refused, refused, refused}},
        {"null", {refused, "null", refused, refused, refused, refused, "null"}},
        {nullptr, {refused, "null", refused, refused, refused, refused, "null"}},
        {"\"true\"", {"\"true\"", "\"true\"", refused, refused, refused, refused, refused}},
        {"true", {refused, refused, "true", refused, refused, refused, refused}},
        {"false", {refused, refused, "false", refused, refused, refused, refused}},
        {"0", {refused, refused, refused, "0", "0", "0", "0"}},
        {"1", {refused, refused, refused, "1", "1", "1", "1"}},
        {"65535", {refused, refused, refused, "65535", "65535", refused, "65535"}},
        {"65536", {refused, refused, refused, "65536", refused, refused, "65536"}},
        {"255", {refused, refused, refused, "255", "255", "255", "255"}},
        {"256", {refused, refused, refused, "256", "256", refused, "256"}},
        {"4294967295", {refused, refused, refused, "4294967295", refused, refused, "4294967295"}},
        {"4294967296", {refused, refused, refused, "4294967296", refused, refused, refused}},
        {"[]", {refused, refused, refused, refused, refused, refused, refused}},
        {"{}", {refused, refused, refused, refused, refused, refused, refused}},
    };

    TEST(ArgumentKinds, AcceptExactlyTheirJsonForms)
    {
        for (auto const& c : kind_cases) {
            auto args = nlohmann::json::object();
            // Leaves the object empty for the absent case.
            if (c.value)
                args["v"] = nlohmann::json::parse(c.value);
            for (std::size_t kind = 0; kind < std::size(kind_entries); ++kind) {
                auto const& entry = kind_entries[kind];
                auto answer = run_entry(entry, args);
                SCOPED_TRACE(std::string(entry.name) + " with " + (c.value ? c.value : "(absent)"));
                if (c.answers[kind] == refused) {
                    ASSERT_FALSE(answer.has_value()) << *answer;
                    // A refusal has to name the argument in backquotes and, on the next line, the
                    // command.
                    EXPECT_NE(answer.error().find("`v`"), std::string::npos) << answer.error();
                    EXPECT_NE(answer.error().find(entry.name), std::string::npos) << answer.error();
                } else {
                    ASSERT_TRUE(answer.has_value()) << answer.error();
                    EXPECT_EQ(*answer, c.answers[kind]);
                }
            }
        }
    }

    std::string join(std::string a, std::string b)
    {
        return a + "|" + b;
    }
    // Names go to parameters by position: rootPath fills a and name fills b.
    constexpr auto join_entry
        = command<&join>("test_join", RunMode::Direct, LanePolicy::Concurrent, {"rootPath", "name"});

    TEST(ArgumentDecoding, LooksKeysUpExactlyAndReportsOnlyTheFirstBadOne)
    {
        EXPECT_EQ(run_entry(join_entry, {{"rootPath", "a"}, {"name", "b"}}), "\"a|b\"");

        // A key in another letter case is missing.
        auto wrong_case = run_entry(join_entry, {{"rootpath", "a"}, {"name", "b"}});
        ASSERT_FALSE(wrong_case);
        EXPECT_EQ(
            wrong_case.error(), "invalid args `rootPath` for command `test_join`: missing required key");

        // Both values have the wrong type, but decoding stops at the first parameter, so the error
        // must not mention name.
        auto both_bad = run_entry(join_entry, {{"rootPath", 1}, {"name", false}});
        ASSERT_FALSE(both_bad);
        EXPECT_NE(both_bad.error().find("`rootPath`"), std::string::npos);
        EXPECT_EQ(both_bad.error().find("`name`"), std::string::npos);

        // An array payload has no keys at all.
        auto array = run_entry(join_entry, nlohmann::json::array({"a", "b"}));
        ASSERT_FALSE(array);
        EXPECT_NE(array.error().find("missing"), std::string::npos);
        // The same kind of payload is no error for an optional parameter: its key counts as absent
        // and the answer is null.
        EXPECT_EQ(run_entry(kind_entries[1], nlohmann::json::array({"a"})), "null");
    }

    // Starts at 41, so an answer of 42 means that this managed object was reached and raised once.
    struct CounterState {
        int value = 41;
    };

    // The first two parameters come from the application and only data from the payload. The
    // failing path returns before the counter changes.
    std::expected<int, std::string> bump(AppHandle&, CounterState& state, std::string data)
    {
        if (data == "fail")
            return std::unexpected("PTY instance not found");
        return ++state.value;
    }
    // Succeeds without a value, which has to reach the page as null.
    std::expected<void, std::string> nothing(std::string)
    {
        return {};
    }
    std::string explode(std::string)
    {
        throw std::runtime_error("boom");
    }

    // Only data is named, since the two handle parameters have no key in the payload.
    constexpr auto bump_entry
        = command<&bump>("test_bump", RunMode::Direct, LanePolicy::Concurrent, {"data"});

    TEST(ArgumentDecoding, SuppliesHandlesAndIgnoresKeysNamedLikeThem)
    {
        EXPECT_EQ(bump_entry.handles().size(), 2u);
        EXPECT_EQ(bump_entry.args().size(), 1u);

        ManagedStates states;
        states.manage(std::make_shared<CounterState>());
        // The keys app and state look like the handle parameters but must not replace them: had
        // state been taken from here, the answer would not be 42. The key extra is ignored too.
        nlohmann::json args = {{"app", 1}, {"state", {{"value", 0}}}, {"data", "x"}, {"extra", true}};
        EXPECT_EQ(run_entry(bump_entry, args, states), "42");

        // Run without the managed states: the command cannot get its state, and that is an error
        // reply naming both the state and the command.
        auto unmanaged = run_entry(bump_entry, args);
        ASSERT_FALSE(unmanaged);
        EXPECT_NE(unmanaged.error().find("state"), std::string::npos);
        EXPECT_NE(unmanaged.error().find("test_bump"), std::string::npos);
    }

    TEST(Replies, AnswerValuesNullsAndPlainErrorStrings)
    {
        ManagedStates states;
        states.manage(std::make_shared<CounterState>());
        auto failed = run_entry(bump_entry, {{"data", "fail"}}, states);
        ASSERT_FALSE(failed);
        // An error the command returns itself arrives word for word, without JSON quotes or the
        // command's name in front.
        EXPECT_EQ(failed.error(), "PTY instance not found");

        constexpr auto nothing_entry
            = command<&nothing>("test_nothing", RunMode::Direct, LanePolicy::Concurrent, {"data"});
        EXPECT_EQ(run_entry(nothing_entry, {{"data", ""}}), "null");
    }

    TEST(Replies, AnEscapingExceptionBecomesTheErrorReply)
    {
        // Unlike a returned error, the text of an exception gets the command's name and "failed:"
        // in front.
        constexpr auto entry
            = command<&explode>("test_explode", RunMode::Direct, LanePolicy::Concurrent, {"data"});
        HeadlessApp app;
        ManagedStates states;
        auto pending = testing::make_call("test_explode", {{"data", ""}});
        // Calls the answering step directly. The exception must not leave it, or the test would
        // end here instead of reading a reply.
        answer_call(entry, CommandContext {app, states}, pending.call);
        auto answer = pending.answer.get();
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error(), "test_explode failed: boom");
    }

    TEST(Replies, AnUnansweredReplyRejectsItsCallOnce)
    {
        int answers = 0;
        std::string error;
        {
            Reply reply([&](Answer a) {
                ++answers;
                // Reading the error relies on the answer being a rejection, which is what a
                // dropped reply has to send.
                error = a.error();
            });
            // The duty to answer moves with the reply. Both objects end with this block, and the
            // emptied one must stay silent, or the count below would be 2.
            Reply moved(std::move(reply));
        }
        EXPECT_EQ(answers, 1);
        EXPECT_FALSE(error.empty());
    }

} // namespace
} // namespace kestrow
