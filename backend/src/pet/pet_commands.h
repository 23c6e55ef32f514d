#pragma once

#include <expected>
#include <string>

namespace kestrow {

class AppHandle;

namespace pet {

    // The label of the desktop pet's window.
    inline constexpr char window_label[] = "pet";

    // Makes the pet window an overlay (see AppHandle::configure_overlay); fails with "pet window not found"
    // when the application has none.
    std::expected<void, std::string> pet_configure_overlay(AppHandle& app);

    // Whether the pointer is over the shown pet window; fails like pet_configure_overlay.
    std::expected<bool, std::string> pet_is_cursor_inside(AppHandle& app);

} // namespace pet

} // namespace kestrow
