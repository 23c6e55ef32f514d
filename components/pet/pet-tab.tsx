"use client";

// The pet settings of the settings dialog. Draws nothing until the pet feature lands.
export function PetTab() {
  return null;
}
