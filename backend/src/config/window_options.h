#pragma once

#include <optional>
#include <string_view>

namespace kestrow {

struct LogicalSize {
    int width = 0;
    int height = 0;
};

struct LogicalPosition {
    int x = 0;
    int y = 0;
};

// What a window looks like when it is created. Sizes and positions are logical pixels.
struct WindowOptions {
    std::string_view label;
    // The page, relative to the application's origin.
    std::string_view page;
    std::string_view title;
    LogicalSize size;
    std::optional<LogicalSize> min_size;
    // None: centred on the screen.
    std::optional<LogicalPosition> position;
    bool resizable = true;
    bool decorations = true;
    bool transparent = false;
    bool always_on_top = false;
    bool visible = true;
    bool focused = true;
    bool focusable = true;
    bool skip_taskbar = false;
    bool visible_on_all_workspaces = false;
};

} // namespace kestrow
