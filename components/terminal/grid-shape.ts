/** Columns and rows of the pane grid: one pane alone, two side by side, three or four in two rows. */
export function gridShape(paneCount: number): { columns: number; rows: number } {
  if (paneCount <= 1) return { columns: 1, rows: 1 };
  if (paneCount === 2) return { columns: 2, rows: 1 };
  return { columns: 2, rows: 2 };
}

export const MAX_SESSIONS_PER_WORKSPACE = 4;
