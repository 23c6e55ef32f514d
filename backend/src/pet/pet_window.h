#pragma once

#include "core/app_handle.h"

#include <expected>
#include <string_view>

namespace kestrow::pet {

// What the pet's commands ask of the window that shows the pet. The desktop shell answers with its real
// window; the command driver and the tests answer without a display.
class PetWindow {
public:
    virtual ~PetWindow() = default;

    // Makes the window labelled `label` a floating overlay: above every window on every workspace, out of the
    // task bar and pager, never taking the focus, and taking pointer presses over its whole area. Runs on the
    // thread that owns the windows; the caller waits about a second at most.
    virtual std::expected<void, WindowError> configure_overlay(std::string_view label) = 0;
    // Whether the pointer is over the window labelled `label` while it is shown; waits like
    // configure_overlay.
    virtual std::expected<bool, WindowError> is_cursor_inside(std::string_view label) = 0;
};

} // namespace kestrow::pet
