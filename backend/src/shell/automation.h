#pragma once

namespace kestrow {

class Shell;

// Lets a WebDriver session drive the application: the session's request for a browsing context gets the
// main window's web view. Only for a run that the WebDriver service started.
void enable_automation(Shell& shell);

} // namespace kestrow
