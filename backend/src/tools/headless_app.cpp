#include "tools/headless_app.h"

#include "platform/app_dirs.h"

namespace kestrow {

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

} // namespace kestrow
