// How wide a pane's rows are, from the longest line, so the pane's width needs no measuring of its rows:
// the rows are drawn only near the visible part, and an unlaid-out row gives no width.

// Characters that take two columns in a monospace font: a tab (the viewers' tab size is two), wide
// characters from the Hangul block up, and each half of a surrogate pair counted once more. Overcounting
// only leaves space at the end of the rows; undercounting would cut the longest lines.
const DOUBLE_WIDTH = /[\t\u1100-\uffff]/g;

export function lineColumns(text: string): number {
  return text.length + (text.match(DOUBLE_WIDTH)?.length ?? 0);
}

/**
 * The CSS width of a pane's rows: the 2.75 rem number cell and the longest line with its padding. The rows
 * also fill the pane (their `min-w-full`), so a pane scrolls sideways only for a line longer than it is wide.
 */
export function rowsWidth(texts: Iterable<string | null>): string {
  let widest = 0;
  for (const text of texts) if (text !== null) widest = Math.max(widest, lineColumns(text));
  return `calc(2.75rem + ${widest}ch + 1rem)`;
}
