import type { ITheme, ITerminalOptions, Terminal } from "@xterm/xterm";
import type { TerminalPalette } from "./presets";

/** Options every terminal widget shares; each terminal adds its own font family and size. */
export const xtermBaseOptions = {
  cursorBlink: true,
  scrollback: 5000,
  drawBoldTextInBrightColors: true,
  minimumContrastRatio: 1,
} as const satisfies ITerminalOptions;

/** The widget's theme from a palette; `muted` is the app's own colour and is not passed. */
export function toXtermTheme(palette: TerminalPalette): ITheme {
  const { muted: _muted, ...theme } = palette;
  return theme;
}

/** Recolours an open terminal. A contrast ratio above 1 would let the widget shift the palette's colours. */
export function applyXtermTheme(terminal: Pick<Terminal, "options" | "rows" | "refresh">, palette: TerminalPalette) {
  terminal.options.minimumContrastRatio = 1;
  terminal.options.theme = toXtermTheme(palette);
  terminal.refresh(0, terminal.rows - 1);
}
