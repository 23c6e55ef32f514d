#pragma once

#include "core/app_handle.h"

namespace kestrow {

// The application without a display: no windows, events go nowhere, and work for the main thread runs at
// once. The command driver and the tests answer commands through it.
class HeadlessApp final : public AppHandle {
public:
    std::expected<std::filesystem::path, std::string> data_dir() const override;
    std::optional<std::filesystem::path> resource_dir() const override;
    bool has_window(std::string_view label) const override;
    void emit(std::string_view event, nlohmann::ordered_json const& payload,
        std::optional<std::string_view> target) override;
    void post_to_main_thread(std::function<void()> work) override;
    std::expected<void, WindowError> configure_overlay(std::string_view label) override;
    std::expected<bool, WindowError> is_cursor_inside(std::string_view label) override;
};

} // namespace kestrow
