import type { ITheme, ITerminalOptions, Terminal } from "@xterm/xterm";
import type { TerminalPalette } from "./presets";
import { MINIMUM_CONTRAST_RATIO } from "./terminal-contrast";

/**
 * Options every terminal widget shares; each terminal adds its own font family and size. The widget lifts
 * text below the minimum contrast, so a palette's bright white on a light theme's white background reads.
 */
export const xtermBaseOptions = {
  cursorBlink: true,
  scrollback: 5000,
  drawBoldTextInBrightColors: true,
  minimumContrastRatio: MINIMUM_CONTRAST_RATIO,
} as const satisfies ITerminalOptions;

/** The widget's theme from a palette; `muted` is the app's own colour and is not passed. */
export function toXtermTheme(palette: TerminalPalette): ITheme {
  const { muted: _muted, ...theme } = palette;
  return theme;
}

/** Recolours an open terminal, with the minimum contrast every terminal keeps. */
export function applyXtermTheme(terminal: Pick<Terminal, "options" | "rows" | "refresh">, palette: TerminalPalette) {
  terminal.options.minimumContrastRatio = MINIMUM_CONTRAST_RATIO;
  terminal.options.theme = toXtermTheme(palette);
  terminal.refresh(0, terminal.rows - 1);
}
