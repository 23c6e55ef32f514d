/**
 * A pixel grid written as a template string, one character per art pixel ("." is clear): blank lines and the
 * common indentation are dropped and short rows are padded with clear pixels.
 */
export function grid(text) {
  const lines = text.split("\n").filter((line) => line.trim() !== "");
  const indent = Math.min(...lines.map((line) => line.length - line.trimStart().length));
  const rows = lines.map((line) => line.slice(indent).trimEnd());
  const width = Math.max(...rows.map((row) => row.length));
  return rows.map((row) => row.padEnd(width, "."));
}
