/*
 * Lets a WebKit automation session drive the application's main window. `enable_automation` allows
 * sessions on the shell's web context; when one starts, it is told the application's name and
 * version and its request for a web view is answered with the main window's existing one. The
 * shell travels as plain signal data, so it must outlive these handlers.
 */
#include "shell/automation.h"

#include "shell/shell.h"

#include <charconv>

namespace kestrow {

namespace {

    WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer shell) noexcept
    {
        auto& self = *static_cast<Shell*>(shell);
        auto* main = self.find_window(self.context().main_window.label);
        return main ? main->view() : nullptr;
    }

    void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer shell) noexcept
    {
        auto const& package = static_cast<Shell*>(shell)->context().package;
        auto* info = webkit_application_info_new();
        webkit_application_info_set_name(info, std::string(package.name).c_str());
        unsigned parts[3] {};
        auto version = package.version;
        auto const* at = version.data();
        for (auto& part : parts) {
            // Parsing stops at the separator, which is then skipped: "1.4.2" gives 1, 4, 2. With
            // "1.4" the last pass sees an empty range and leaves 0.
            at = std::from_chars(at, version.data() + version.size(), part).ptr;
            if (at < version.data() + version.size())
                ++at;
        }
        webkit_application_info_set_version(info, parts[0], parts[1], parts[2]);
        webkit_automation_session_set_application_info(session, info);
        webkit_application_info_unref(info);
        g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), shell);
    }

} // namespace

void enable_automation(Shell& shell)
{
    webkit_web_context_set_automation_allowed(shell.web_context(), TRUE);
    g_signal_connect(shell.web_context(), "automation-started", G_CALLBACK(on_automation_started), &shell);
}

} // namespace kestrow
