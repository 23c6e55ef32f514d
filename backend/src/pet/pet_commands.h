#pragma once

#include <expected>
#include <string>

namespace kestrow::pet {

class PetWindow;

// The label of the desktop pet's window.
inline constexpr char window_label[] = "pet";

// Makes the pet window an overlay (see PetWindow::configure_overlay); fails with "pet window not found"
// when the application has none.
std::expected<void, std::string> pet_configure_overlay(PetWindow& window);

// Whether the pointer is over the shown pet window; fails like pet_configure_overlay.
std::expected<bool, std::string> pet_is_cursor_inside(PetWindow& window);

} // namespace kestrow::pet
