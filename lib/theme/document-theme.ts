import type { TerminalPalette, ThemePreset } from "./presets";

/** The two terminal colours as inline variables of the document; nothing where no document exists. */
export function applyTerminalCssVariables(palette: TerminalPalette): void {
  if (typeof document === "undefined") return;
  const { style } = document.documentElement;
  style.setProperty("--terminal-background", palette.background);
  style.setProperty("--terminal-foreground", palette.foreground);
}

/**
 * Puts a preset on the document: its appearance class and data-theme, from which the stylesheet supplies
 * the colour variables. The pet window's document keeps its own classes.
 */
export function applyPresetToDocument(preset: ThemePreset): void {
  const root = document.documentElement;
  if (root.classList.contains("pet-window")) return;
  root.classList.remove("light", "dark");
  root.classList.add(preset.appearance);
  root.setAttribute("data-theme", preset.id);
  applyTerminalCssVariables(preset.terminalPalette);
}
