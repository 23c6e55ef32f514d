/*
 * Runs the two pet window commands through the command table against a stub window and checks the
 * JSON text or error they answer. Each test sets the stub, passes it to the helper, and then looks
 * at the answer and, for the overlay, at the label the stub noted. Window errors must come out as
 * readable messages, the same for both commands.
 */
#include "app/command_table.h"
#include "pet/pet_window.h"
#include "support/calls.h"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

    using testing::run_entry;

    // A pet window that answers the window operations the way the test sets them.
    class PetWindowStub final : public pet::PetWindow {
    public:
        // While set, both operations fail with this error and do nothing else.
        std::optional<WindowError> failure;
        bool cursor_inside = false;
        // Labels of the successful calls in order; a failed call adds none.
        std::vector<std::string> configured;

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

    // Runs `command` with `window` as the application's pet window, which the test keeps.
    Answer run_with(PetWindowStub& window, std::string const& command)
    {
        ManagedStates states;
        // The shared pointer is built on an empty owner, so it points at the window without owning
        // it and never deletes it. The window must therefore outlive the states, which end with
        // this call. The type is given as the base class because that is the type it is registered
        // under.
        states.manage(std::shared_ptr<pet::PetWindow>(std::shared_ptr<void>(), &window));
        // The result of find is used unchecked, so the command name must be in the table.
        return run_entry(*command_table().find(command), nlohmann::json::object(), states);
    }

    TEST(PetCommands, WithoutAWindowBothFail)
    {
        PetWindowStub app;
        // The stub reports the missing window itself; a window is still registered with the
        // states.
        app.failure = WindowError::Missing;
        for (auto name : {"pet_configure_overlay", "pet_is_cursor_inside"}) {
            auto answer = run_with(app, name);
            ASSERT_FALSE(answer) << name;
            EXPECT_EQ(answer.error(), "pet window not found") << name;
        }
    }

    TEST(PetCommands, ConfigureAsksTheShellForThePetWindowAndAnswersNull)
    {
        PetWindowStub app;
        auto answer = run_with(app, "pet_configure_overlay");
        ASSERT_TRUE(answer) << answer.error();
        EXPECT_EQ(*answer, "null");
        // Comparing the whole list shows that the window was configured once, and under the label
        // "pet".
        EXPECT_EQ(app.configured, std::vector<std::string> {"pet"});
    }

    TEST(PetCommands, CursorAnswerIsTheShellsAnswer)
    {
        PetWindowStub app;
        // Both values are tried, so a fixed answer could not pass.
        for (bool inside : {true, false}) {
            app.cursor_inside = inside;
            auto answer = run_with(app, "pet_is_cursor_inside");
            ASSERT_TRUE(answer) << answer.error();
            EXPECT_EQ(*answer, inside ? "true" : "false");
        }
    }

    TEST(PetCommands, AWindowThatDoesNotAnswerInTimeIsAnError)
    {
        PetWindowStub app;
        app.failure = WindowError::NoAnswer;
        for (auto name : {"pet_configure_overlay", "pet_is_cursor_inside"}) {
            auto answer = run_with(app, name);
            ASSERT_FALSE(answer) << name;
            EXPECT_EQ(answer.error(), "pet window did not answer in time") << name;
        }
    }

} // namespace
} // namespace kestrow
