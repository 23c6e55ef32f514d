#include "app/command_table.h"
#include "support/calls.h"
#include "support/test_app.h"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

    using testing::make_call;
    using testing::run_entry;

    // An application that has a pet window and answers the window operations the way the test sets them.
    class AppWithPet final : public testing::TestApp {
    public:
        std::optional<WindowError> failure;
        bool cursor_inside = false;
        std::vector<std::string> configured;

        bool has_window(std::string_view label) const override { return label == "pet"; }
        std::expected<void, WindowError> configure_overlay(std::string_view label) override
        {
            if (failure)
                return std::unexpected(*failure);
            configured.emplace_back(label);
            return {};
        }
        std::expected<bool, WindowError> is_cursor_inside(std::string_view) override
        {
            if (failure)
                return std::unexpected(*failure);
            return cursor_inside;
        }
    };

    Answer run_with(AppHandle& app, std::string const& command)
    {
        auto pending = make_call(command, nlohmann::json::object());
        auto const* entry = command_table().find(command);
        entry->adapter(*entry, CommandContext {app, {}}, pending.call);
        return pending.answer.get();
    }

    TEST(PetCommands, WithoutAWindowBothFail)
    {
        for (auto name : {"pet_configure_overlay", "pet_is_cursor_inside"}) {
            auto answer = run_entry(*command_table().find(name), nlohmann::json::object());
            ASSERT_FALSE(answer) << name;
            EXPECT_EQ(answer.error(), "pet window not found") << name;
        }
    }

    TEST(PetCommands, ConfigureAsksTheShellForThePetWindowAndAnswersNull)
    {
        AppWithPet app;
        auto answer = run_with(app, "pet_configure_overlay");
        ASSERT_TRUE(answer) << answer.error();
        EXPECT_EQ(*answer, "null");
        EXPECT_EQ(app.configured, std::vector<std::string> {"pet"});
    }

    TEST(PetCommands, CursorAnswerIsTheShellsAnswer)
    {
        AppWithPet app;
        for (bool inside : {true, false}) {
            app.cursor_inside = inside;
            auto answer = run_with(app, "pet_is_cursor_inside");
            ASSERT_TRUE(answer) << answer.error();
            EXPECT_EQ(*answer, inside ? "true" : "false");
        }
    }

    TEST(PetCommands, AWindowThatDoesNotAnswerInTimeIsAnError)
    {
        AppWithPet app;
        app.failure = WindowError::NoAnswer;
        for (auto name : {"pet_configure_overlay", "pet_is_cursor_inside"}) {
            auto answer = run_with(app, name);
            ASSERT_FALSE(answer) << name;
            EXPECT_EQ(answer.error(), "pet window did not answer in time") << name;
        }
    }

} // namespace
} // namespace kestrow
