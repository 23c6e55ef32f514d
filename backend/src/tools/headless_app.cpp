/*
 * Gives fixed answers wherever a window would be needed; the executable path and updater settings
 * are worked out once, in the constructor, and only handed out later.
 */
#include "tools/headless_app.h"

#include "config/app_config.h"
#include "platform/app_dirs.h"
#include "platform/executable_path.h"

namespace kestrow {

HeadlessApp::HeadlessApp() : m_executable(running_executable_path())
{
    auto settings = read_updater_settings(plugin_settings());
    // Settings that cannot be read, or seams that answer false, leave m_updater empty, and
    // updater_settings() then answers null.
    if (settings && apply_update_test_seams(*settings))
        m_updater = std::move(*settings);
}

std::expected<std::filesystem::path, std::string> HeadlessApp::data_dir() const
{
    return app_data_dir();
}

std::optional<std::filesystem::path> HeadlessApp::resource_dir() const
{
    return std::nullopt;
}

bool HeadlessApp::has_window(std::string_view) const
{
    return false;
}

void HeadlessApp::emit(std::string_view, nlohmann::ordered_json const&, std::optional<std::string_view>) { }

void HeadlessApp::post_to_main_thread(std::function<void()> work)
{
    // Runs on the caller's own thread and ends before this returns, so its exceptions reach the
    // caller.
    work();
}

std::expected<void, WindowError> HeadlessApp::configure_overlay(std::string_view)
{
    return std::unexpected(WindowError::Missing);
}

std::expected<bool, WindowError> HeadlessApp::is_cursor_inside(std::string_view)
{
    return std::unexpected(WindowError::Missing);
}

UpdaterSettings const* HeadlessApp::updater_settings() const
{
    // Points into this object, so the caller must not keep it longer.
    return m_updater ? &*m_updater : nullptr;
}

std::filesystem::path HeadlessApp::executable_path() const
{
    return m_executable;
}

void HeadlessApp::restart(std::filesystem::path const&) { }

} // namespace kestrow
