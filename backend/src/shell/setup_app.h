#pragma once

#include <expected>
#include <string>

namespace kestrow {

class AppWindow;
class Shell;

// The application's setup step, run once on the main thread when the main window exists and before any
// command is answered: registers the updater, then creates the hidden pet window. Only a failure of the first
// ends the application.
std::expected<void, std::string> setup_app(Shell& shell);

// The window labelled "pet", or null.
AppWindow* pet_window(Shell& shell);

} // namespace kestrow
