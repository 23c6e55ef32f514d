#pragma once

#include "core/app_handle.h"

#include <filesystem>
#include <optional>

namespace kestrow::testing {

// The application without a display, with a resource folder of the test's choosing.
class ResourceApp final : public AppHandle {
public:
    explicit ResourceApp(std::optional<std::filesystem::path> resources) : m_resources(std::move(resources))
    {
    }

    std::expected<std::filesystem::path, std::string> data_dir() const override
    {
        return std::unexpected("no data folder in this test");
    }
    std::optional<std::filesystem::path> resource_dir() const override { return m_resources; }
    bool has_window(std::string_view) const override { return false; }
    void emit(std::string_view, nlohmann::ordered_json const&, std::optional<std::string_view>) override { }
    void post_to_main_thread(std::function<void()> work) override { work(); }
    std::expected<void, WindowError> configure_overlay(std::string_view) override
    {
        return std::unexpected(WindowError::Missing);
    }
    std::expected<bool, WindowError> is_cursor_inside(std::string_view) override
    {
        return std::unexpected(WindowError::Missing);
    }

private:
    std::optional<std::filesystem::path> m_resources;
};

} // namespace kestrow::testing
