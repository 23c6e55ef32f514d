import { diffLines, type ChangeObject, type DiffLinesOptionsAbortable } from "diff";

/** One row of the side-by-side layout; a side without a line in this row has null number and text. */
export interface DiffRow {
  kind: "same" | "change" | "delete" | "add";
  oldLine: number | null;
  newLine: number | null;
  oldText: string | null;
  newText: string | null;
}

/** The line diff's limits. The terminals share the page, so a pair that takes longer gets a coarse answer. */
export type DiffLimits = DiffLinesOptionsAbortable;

const DEFAULT_LIMITS: DiffLimits = { timeout: 1000 };

// Beyond these the rows would take seconds to lay out, so the viewer shows a notice instead.
export const MAX_DIFF_ROWS = 20_000;
export const MAX_DIFF_TEXT_BYTES = 4 * 1024 * 1024;

/** Lines split at line feeds only, so a carriage return stays on its line; a final line feed ends the last line. */
export function splitLines(text: string): string[] {
  if (text === "") return [];
  const lines = text.split("\n");
  if (lines[lines.length - 1] === "") lines.pop();
  return lines;
}

// Where the diff gives up, the whole old text counts as removed and the whole new text as added.
function coarseParts(oldContent: string, newContent: string): ChangeObject<string>[] {
  const parts: ChangeObject<string>[] = [];
  if (oldContent !== "") parts.push({ value: oldContent, added: false, removed: true, count: 0 });
  if (newContent !== "") parts.push({ value: newContent, added: true, removed: false, count: 0 });
  return parts;
}

/** Pairs a removed block with the added block after it; the longer block's rest stands alone. */
function pairedRows(removed: string[], added: string[], oldStart: number, newStart: number): DiffRow[] {
  const rows: DiffRow[] = [];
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
  return rows;
}

export function buildDiffRows(oldContent: string, newContent: string, limits: DiffLimits = DEFAULT_LIMITS): DiffRow[] {
  const parts = diffLines(oldContent, newContent, limits) ?? coarseParts(oldContent, newContent);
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
      rows.push(...pairedRows(lines, added, oldLine, newLine));
      oldLine += lines.length;
      newLine += added.length;
    } else {
      rows.push(...pairedRows([], lines, oldLine, newLine));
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

// A UTF-8 byte holds at least one and at most three per UTF-16 unit, so most texts need no encoding.
function exceedsBytes(text: string, limit: number): boolean {
  if (text.length > limit) return true;
  if (text.length * 3 <= limit) return false;
  return new TextEncoder().encode(text).byteLength > limit;
}

const longerSide = (oldContent: string, newContent: string) =>
  Math.max(splitLines(oldContent).length, splitLines(newContent).length);

export type DiffLayout = { kind: "rows"; rows: DiffRow[]; changeStarts: number[] } | { kind: "too-large"; lineCount: number };

/**
 * The rows of a pair with their change starts, or the notice for a pair too large to lay out. A text over the
 * byte limit, or with more lines than rows are allowed, is not diffed at all; its notice counts the longer
 * side's lines, otherwise the rows.
 */
export function layoutDiff(oldContent: string, newContent: string, limits: DiffLimits = DEFAULT_LIMITS): DiffLayout {
  if (exceedsBytes(oldContent, MAX_DIFF_TEXT_BYTES) || exceedsBytes(newContent, MAX_DIFF_TEXT_BYTES)) {
    return { kind: "too-large", lineCount: longerSide(oldContent, newContent) };
  }
  // Every line of either side has a row of its own, so a side this long is too large before any diff.
  const lineCount = longerSide(oldContent, newContent);
  if (lineCount > MAX_DIFF_ROWS) return { kind: "too-large", lineCount };
  const rows = buildDiffRows(oldContent, newContent, limits);
  if (rows.length > MAX_DIFF_ROWS) return { kind: "too-large", lineCount: rows.length };
  return { kind: "rows", rows, changeStarts: changeStarts(rows) };
}
