import { describe, expect, it } from "vitest";
import { buildDiffRows, changeStarts, splitLines, type DiffRow } from "@/lib/diff-rows";

// Rows written compactly: kind, old number, new number, old text, new text.
type Compact = [DiffRow["kind"], number | null, number | null, string | null, string | null];
const compact = (rows: DiffRow[]): Compact[] =>
  rows.map((row) => [row.kind, row.oldLine, row.newLine, row.oldText, row.newText]);

describe("buildDiffRows", () => {
  it.each<[string, string, string, Compact[]]>([
    ["both texts empty", "", "", []],
    ["an empty old text", "", "a\nb\n", [["add", null, 1, null, "a"], ["add", null, 2, null, "b"]]],
    ["a line feed added after the last line", "a\nb", "a\nb\n", [["same", 1, 1, "a", "a"], ["change", 2, 2, "b", "b"]]],
    [
      "three lines removed and one added",
      "x\na\nb\nc\ny\nz\n",
      "x\nA\ny\nz\n",
      [
        ["same", 1, 1, "x", "x"],
        ["change", 2, 2, "a", "A"],
        ["delete", 3, null, "b", null],
        ["delete", 4, null, "c", null],
        ["same", 5, 3, "y", "y"],
        ["same", 6, 4, "z", "z"],
      ],
    ],
    [
      "empty lines, paired with text and beyond the added lines",
      "k\n\n\n",
      "k\nv\n",
      [["same", 1, 1, "k", "k"], ["change", 2, 2, "", "v"], ["delete", 3, null, "", null]],
    ],
    ["carriage returns kept on their lines", "a\r\nb\r\n", "a\r\nc\r\n", [["same", 1, 1, "a\r", "a\r"], ["change", 2, 2, "b\r", "c\r"]]],
  ])("%s", (_name, oldText, newText, expected) => {
    expect(compact(buildDiffRows(oldText, newText))).toEqual(expected);
  });

  it("keeps every line of both texts, in order, for generated pairs", () => {
    let seed = 7;
    const random = () => ((seed = (seed * 1103515245 + 12345) % 2 ** 31) / 2 ** 31);
    const text = () =>
      Array.from({ length: Math.floor(random() * 12) }, () => ["a", "b", "", "c\r"][Math.floor(random() * 4)])
        .join("\n") + (random() < 0.5 ? "\n" : "");
    for (let round = 0; round < 300; round += 1) {
      const [oldText, newText] = [text(), text()];
      const rows = buildDiffRows(oldText, newText);
      const oldSide = rows.filter((row) => row.oldText !== null);
      const newSide = rows.filter((row) => row.newText !== null);
      expect(oldSide.map((row) => row.oldText)).toEqual(splitLines(oldText));
      expect(newSide.map((row) => row.newText)).toEqual(splitLines(newText));
      expect(oldSide.map((row) => row.oldLine)).toEqual(oldSide.map((_, index) => index + 1));
      expect(newSide.map((row) => row.newLine)).toEqual(newSide.map((_, index) => index + 1));
      for (const row of rows) if (row.kind === "same") expect(row.oldText).toBe(row.newText);
    }
  });
});

describe("changeStarts", () => {
  it("marks the first row of each block of changed rows", () => {
    const rows = buildDiffRows("a\nb\nc\nd\ne\n", "A\nb\nC\nD\ne\nf\n");
    expect(changeStarts(rows)).toEqual([0, 2, 5]);
    expect(changeStarts(buildDiffRows("", "x\ny\n"))).toEqual([0]);
  });
});

describe("every row of a large pair", () => {
  const lines = (count: number, prefix = "line") =>
    Array.from({ length: count }, (_, index) => `${prefix} ${index}\n`).join("");
  // Each side holds 20,000 lines, but the removed and the added block do not pair up: 20,020 rows.
  const common = lines(19_980);

  it.each([
    ["a side of 20,001 lines", lines(20_001), "", 20_001],
    ["unpaired blocks that add up past 20,000 rows", lines(20, "old") + common, common + lines(20, "new"), 20_020],
    ["a text over 4 MiB", "x".repeat(4 * 1024 * 1024 + 1), "", 1],
    ["a multi-byte text over 4 MiB", "é".repeat(2 * 1024 * 1024 + 1), "", 1],
    // One block of more rows than a call takes arguments.
    ["a new file of 200,000 lines", "", lines(200_000), 200_000],
  ])("lays out %s", (_name, oldText, newText, rowCount) => {
    expect(buildDiffRows(oldText, newText)).toHaveLength(rowCount);
  });
});
