"use client";

// Shows, hides and synchronises the desktop pet. Draws nothing until the pet feature lands.
export function PetController() {
  return null;
}
