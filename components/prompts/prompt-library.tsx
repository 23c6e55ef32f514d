"use client";

// The header's prompt-library button and modal. Draws nothing until the prompt library lands.
export function PromptLibrary() {
  return null;
}
