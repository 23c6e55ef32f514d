/*
 * Forwards the pet commands to the PetWindow it is given, always for the window labelled
 * `window_label`, and turns a WindowError into the text the caller receives.
 */
#include "pet/pet_commands.h"

#include "pet/pet_window.h"

namespace kestrow::pet {

namespace {

    std::string window_error_text(WindowError error)
    {
        switch (error) {
        case WindowError::Missing:
            return "pet window not found";
        case WindowError::NoAnswer:
            return "pet window did not answer in time";
        }
        // Reached only by a value outside the cases above. With no default label, compilers can
        // warn about an enumerator that has no text.
        return {};
    }

} // namespace

std::expected<void, std::string> pet_configure_overlay(PetWindow& window)
{
    if (auto done = window.configure_overlay(window_label); !done)
        return std::unexpected(window_error_text(done.error()));
    return {};
}

std::expected<bool, std::string> pet_is_cursor_inside(PetWindow& window)
{
    auto inside = window.is_cursor_inside(window_label);
    // Tests whether there was an answer at all; a pointer outside the window is a success that
    // holds false.
    if (!inside)
        return std::unexpected(window_error_text(inside.error()));
    return *inside;
}

} // namespace kestrow::pet
