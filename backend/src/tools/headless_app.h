#pragma once

#include "config/updater_settings.h"
#include "core/app_handle.h"
#include "pet/pet_window.h"
#include "update/update_host.h"

#include <optional>

namespace kestrow {

// The application without a display: no windows, events go nowhere, and work for the main thread runs at
// once. The command driver and the tests answer commands through it. The updater gets the compiled-in
// settings with the test seams applied; a restart ends nothing, as there is no application to restart.
class HeadlessApp final : public AppHandle, public pet::PetWindow, public update::UpdateHost {
public:
    HeadlessApp();

    std::expected<std::filesystem::path, std::string> data_dir() const override;
    std::optional<std::filesystem::path> resource_dir() const override;
    bool has_window(std::string_view label) const override;
    void emit(std::string_view event, nlohmann::ordered_json const& payload,
        std::optional<std::string_view> target) override;
    void post_to_main_thread(std::function<void()> work) override;

    // pet::PetWindow
    std::expected<void, WindowError> configure_overlay(std::string_view label) override;
    std::expected<bool, WindowError> is_cursor_inside(std::string_view label) override;

    // update::UpdateHost
    UpdaterSettings const* updater_settings() const override;
    std::filesystem::path executable_path() const override;
    void restart(std::filesystem::path const& executable) override;

private:
    std::optional<UpdaterSettings> m_updater;
    std::filesystem::path m_executable;
};

} // namespace kestrow
