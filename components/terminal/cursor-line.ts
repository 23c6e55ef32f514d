// The line the cursor is on, up to the cursor, as the text and escape sequences that draw it again the same:
// a shell's prompt, coloured as the shell drew it, can then be shown again further down.
import type { IBufferCell, Terminal } from "@xterm/xterm";

// Palette colours 0-7 and 8-15 as their own parameters (so bold text still brightens them), the rest by number.
function colour(cell: IBufferCell, layer: "Fg" | "Bg"): string | undefined {
  const [base, bright] = layer === "Fg" ? [30, 90] : [40, 100];
  const value = layer === "Fg" ? cell.getFgColor() : cell.getBgColor();
  if (layer === "Fg" ? cell.isFgRGB() : cell.isBgRGB())
    return `${base + 8};2;${(value >> 16) & 0xff};${(value >> 8) & 0xff};${value & 0xff}`;
  if (!(layer === "Fg" ? cell.isFgPalette() : cell.isBgPalette())) return undefined;
  if (value < 8) return String(base + value);
  if (value < 16) return String(bright + value - 8);
  return `${base + 8};5;${value}`;
}

const STYLES: [keyof IBufferCell, number][] = [
  ["isBold", 1],
  ["isDim", 2],
  ["isItalic", 3],
  ["isUnderline", 4],
  ["isBlink", 5],
  ["isInverse", 7],
  ["isInvisible", 8],
  ["isStrikethrough", 9],
  ["isOverline", 53],
];

/** The select graphic rendition sequence that draws the cell's colours and styles from plain text on. */
function rendition(cell: IBufferCell): string {
  const parameters = ["0"];
  for (const [style, parameter] of STYLES) if ((cell[style] as () => number)()) parameters.push(String(parameter));
  for (const layer of ["Fg", "Bg"] as const) {
    const value = colour(cell, layer);
    if (value) parameters.push(value);
  }
  return `\x1b[${parameters.join(";")}m`;
}

export function styledCursorLine(term: Pick<Terminal, "buffer">): string {
  const buffer = term.buffer.active;
  const line = buffer.getLine(buffer.baseY + buffer.cursorY);
  if (!line) return "";
  let text = "";
  let drawn = "\x1b[0m";
  let cell: IBufferCell | undefined;
  for (let x = 0; x < buffer.cursorX; x++) {
    cell = line.getCell(x, cell);
    // The right half of a wide character comes with its left one.
    if (!cell || cell.getWidth() === 0) continue;
    const needed = rendition(cell);
    if (needed !== drawn) text += needed;
    drawn = needed;
    text += cell.getChars() || " ";
  }
  return drawn === "\x1b[0m" ? text : `${text}\x1b[0m`;
}
