/*
 * Runs in Shell::run between the creation of the main window and gtk_main, where an error returned
 * from here ends the start.
 */
#include "shell/setup_app.h"

#include "shell/shell.h"
#include "shell/updater_plugin.h"

namespace kestrow {

namespace {

    // The desktop pet's overlay: shown, placed and sized later by the pages.
    constexpr WindowOptions pet_window_options {
        .label = "pet",
        .page = "pet/index.html",
        .title = "",
        .size = {192, 208},
        .position = LogicalPosition {48, 48},
        .resizable = false,
        .decorations = false,
        .transparent = true,
        .always_on_top = true,
        .visible = false,
        .focused = false,
        .focusable = false,
        .skip_taskbar = true,
        .visible_on_all_workspaces = true,
    };

} // namespace

AppWindow* pet_window(Shell& shell)
{
    return shell.find_window(pet_window_options.label);
}

std::expected<void, std::string> setup_app(Shell& shell)
{
    if (auto registered = register_updater_plugin(shell); !registered)
        return registered;
    // Shell::create_window refuses a label already in use, so an existing pet window ends the step
    // as a success.
    if (pet_window(shell))
        return {};
    // A failure is only logged, and pet_window then answers null. On success the page still waits
    // to load until the main window's first frame is shown.
    if (auto created = shell.create_window(pet_window_options); !created)
        g_log("kestrow_lib", G_LOG_LEVEL_WARNING, "failed to create pet window: %s", created.error().c_str());
    return {};
}

} // namespace kestrow
