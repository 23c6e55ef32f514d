import { diffLines, type ChangeObject } from "diff";

/** One row of the side-by-side layout; a side without a line in this row has null number and text. */
export interface DiffRow {
  kind: "same" | "change" | "delete" | "add";
  oldLine: number | null;
  newLine: number | null;
  oldText: string | null;
  newText: string | null;
}

/** Lines split at line feeds only, so a carriage return stays on its line; a final line feed ends the last line. */
export function splitLines(text: string): string[] {
  if (text === "") return [];
  const lines = text.split("\n");
  if (lines[lines.length - 1] === "") lines.pop();
  return lines;
}

/**
 * Appends a removed block paired with the added block after it; the longer block's rest stands alone. Appended
 * one by one: spreading a block of a whole file into one call would pass more arguments than the engine takes.
 */
function pushPairedRows(rows: DiffRow[], removed: string[], added: string[], oldStart: number, newStart: number) {
  for (let i = 0; i < Math.max(removed.length, added.length); i += 1) {
    const hasOld = i < removed.length;
    const hasNew = i < added.length;
    rows.push({
      kind: hasOld && hasNew ? "change" : hasOld ? "delete" : "add",
      oldLine: hasOld ? oldStart + i : null,
      newLine: hasNew ? newStart + i : null,
      oldText: hasOld ? removed[i] : null,
      newText: hasNew ? added[i] : null,
    });
  }
}

/** The parts of the line diff of two texts, as the diff library gives them. */
export type LineParts = ChangeObject<string>[];

/** The rows of a line diff's parts: unchanged lines side by side, a removed block paired with the added one after it. */
export function rowsFromParts(parts: LineParts): DiffRow[] {
  const rows: DiffRow[] = [];
  let oldLine = 1;
  let newLine = 1;
  for (let index = 0; index < parts.length; index += 1) {
    const part = parts[index];
    const lines = splitLines(part.value);
    if (!part.added && !part.removed) {
      lines.forEach((text, i) =>
        rows.push({ kind: "same", oldLine: oldLine + i, newLine: newLine + i, oldText: text, newText: text }),
      );
      oldLine += lines.length;
      newLine += lines.length;
    } else if (part.removed) {
      const next = parts[index + 1];
      const added = next?.added ? splitLines(next.value) : [];
      if (next?.added) index += 1;
      pushPairedRows(rows, lines, added, oldLine, newLine);
      oldLine += lines.length;
      newLine += added.length;
    } else {
      pushPairedRows(rows, [], lines, oldLine, newLine);
      newLine += lines.length;
    }
  }
  return rows;
}

const isChanged = (row: DiffRow) => row.kind !== "same";

/** The index of the first row of each block of consecutive changed rows. */
export function changeStarts(rows: readonly DiffRow[]): number[] {
  const starts: number[] = [];
  rows.forEach((row, index) => {
    if (isChanged(row) && (index === 0 || !isChanged(rows[index - 1]))) starts.push(index);
  });
  return starts;
}

/** A pair's rows with the first row of each change block. */
export interface DiffLayout {
  rows: DiffRow[];
  changeStarts: number[];
}

export function layoutFromParts(parts: LineParts): DiffLayout {
  const rows = rowsFromParts(parts);
  return { rows, changeStarts: changeStarts(rows) };
}

/** Every row of the pair: the line diff runs to the end, with no limit on its length or time. */
export function buildDiffRows(oldContent: string, newContent: string): DiffRow[] {
  return rowsFromParts(diffLines(oldContent, newContent));
}
