"use client";

// The terminals of the workspaces. Draws nothing until the terminal grid lands.
export function TerminalGrid() {
  return null;
}
