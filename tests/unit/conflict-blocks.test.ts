import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import {
  blockAnchor,
  blockEdit,
  chosenLines,
  countUnresolved,
  findAnchoredBlock,
  locateBlockInSide,
  scanConflicts,
  editorLines,
  type BlockChoice,
  type LineEdit,
  type StageTexts,
} from "@/lib/conflict-blocks";

const folder = mkdtempSync(join(tmpdir(), "conflict-blocks-"));
afterAll(() => rmSync(folder, { recursive: true, force: true }));

/** What git itself writes into a conflicted file for these three versions. */
function mergeFile(base: string, ours: string, theirs: string, flags: string[] = []): string {
  const paths = { ours: join(folder, "ours"), base: join(folder, "base"), theirs: join(folder, "theirs") };
  writeFileSync(paths.ours, ours);
  writeFileSync(paths.base, base);
  writeFileSync(paths.theirs, theirs);
  const args = ["merge-file", "-p", ...flags, "-L", "ours", "-L", "base", "-L", "theirs", paths.ours, paths.base, paths.theirs];
  try {
    return execFileSync("git", args, { encoding: "utf8" });
  } catch (failure) {
    // merge-file exits with the number of conflicts and still prints the merged text.
    return (failure as { stdout: string }).stdout;
  }
}

/** Applies an edit the way the editor does: the text's own line ending on inserted lines, the BOM kept. */
function applyEdit(text: string, edit: LineEdit): string {
  const bom = text.startsWith("\uFEFF") ? "\uFEFF" : "";
  const body = text.slice(bom.length);
  const eol = body.includes("\r\n") ? "\r\n" : "\n";
  const lineStarts = [0];
  for (const match of body.matchAll(/\r\n|\r|\n/g)) lineStarts.push(match.index + match[0].length);
  const offset = (line: number, column: number) => lineStarts[line - 1] + column - 1;
  return (
    bom +
    body.slice(0, offset(edit.startLine, edit.startColumn)) +
    edit.text.replaceAll("\n", eol) +
    body.slice(offset(edit.endLine, edit.endColumn))
  );
}

function accept(text: string, choice: BlockChoice, stages: StageTexts | null): string {
  const lines = editorLines(text);
  const block = scanConflicts(lines, stages).blocks[0];
  return applyEdit(text, blockEdit(lines, block, chosenLines(block, choice)));
}

interface Row {
  name: string;
  merged: string;
  stages?: StageTexts;
  sides: Array<[string[], string[]]>;
  count: number;
  afterOurs?: string;
  afterTheirs?: string;
  afterBoth?: string;
}

function gitRow(
  name: string,
  versions: { base: string; ours: string; theirs: string; flags?: string[] },
  expected: Omit<Row, "name" | "merged" | "stages">,
): Row {
  const merged = mergeFile(versions.base, versions.ours, versions.theirs, versions.flags);
  return { name, merged, stages: { ours: versions.ours, theirs: versions.theirs }, ...expected };
}

const simple = { base: "head\nvalue = 1\ntail\n", ours: "head\nvalue = 2\ntail\n", theirs: "head\nvalue = 3\ntail\n" };
const crlf = (text: string) => text.replaceAll("\n", "\r\n");

const rows: Row[] = [
  gitRow("plain", simple, {
    sides: [[["value = 2"], ["value = 3"]]],
    count: 1,
    afterOurs: "head\nvalue = 2\ntail\n",
    afterTheirs: "head\nvalue = 3\ntail\n",
    afterBoth: "head\nvalue = 2\nvalue = 3\ntail\n",
  }),
  gitRow("diff3: the base lines are never taken", { ...simple, flags: ["--diff3"] }, {
    sides: [[["value = 2"], ["value = 3"]]],
    count: 1,
    afterOurs: "head\nvalue = 2\ntail\n",
    afterBoth: "head\nvalue = 2\nvalue = 3\ntail\n",
  }),
  gitRow(
    "zdiff3 moves the shared line out",
    { base: "a\nx\nz\n", ours: "a\nshared\nA\nz\n", theirs: "a\nshared\nB\nz\n", flags: ["--zdiff3"] },
    { sides: [[["A"], ["B"]]], count: 1, afterTheirs: "a\nshared\nB\nz\n" },
  ),
  gitRow(
    "marker size 9 keeps seven-character markers as content",
    { base: "a\nb\n", ours: "a\n<<<<<<< x\n=======\n", theirs: "a\nc\n", flags: ["--marker-size=9"] },
    { sides: [[["<<<<<<< x", "======="], ["c"]]], count: 1, afterOurs: "a\n<<<<<<< x\n=======\n" },
  ),
  gitRow(
    "CRLF stays CRLF",
    { base: crlf(simple.base), ours: crlf(simple.ours), theirs: crlf(simple.theirs) },
    {
      sides: [[["value = 2"], ["value = 3"]]],
      count: 1,
      afterOurs: crlf("head\nvalue = 2\ntail\n"),
      afterBoth: crlf("head\nvalue = 2\nvalue = 3\ntail\n"),
    },
  ),
  gitRow(
    "a byte-order mark stays",
    { base: "\uFEFF" + simple.base, ours: "\uFEFF" + simple.ours, theirs: "\uFEFF" + simple.theirs },
    { sides: [[["value = 2"], ["value = 3"]]], count: 1, afterTheirs: "\uFEFFhead\nvalue = 3\ntail\n" },
  ),
  gitRow(
    "no final newline stays without one",
    { base: "head\nv1\ntail", ours: "head\nv2\ntail", theirs: "head\nv3\ntail" },
    { sides: [[["v2"], ["v3"]]], count: 1, afterOurs: "head\nv2\ntail" },
  ),
  gitRow(
    "a deleted side is no lines, not a blank line",
    { ...simple, ours: "head\ntail\n" },
    {
      sides: [[[], ["value = 3"]]],
      count: 1,
      afterOurs: "head\ntail\n",
      afterTheirs: "head\nvalue = 3\ntail\n",
      afterBoth: "head\nvalue = 3\ntail\n",
    },
  ),
  gitRow(
    "a side of one blank line keeps it",
    { ...simple, ours: "head\n\ntail\n" },
    { sides: [[[""], ["value = 3"]]], count: 1, afterOurs: "head\n\ntail\n", afterBoth: "head\n\nvalue = 3\ntail\n" },
  ),
  gitRow(
    "a heading underlined like a separator stays on its side",
    { base: "Title\nold\n", ours: "Title\nmine\n", theirs: "Title\nSection\n=======\ntext\n" },
    { sides: [[["mine"], ["Section", "=======", "text"]]], count: 1, afterTheirs: "Title\nSection\n=======\ntext\n" },
  ),
  {
    name: "without the stage texts the last separator is taken",
    merged: "<<<<<<< ours\nmine\n=======\nSection\n=======\ntext\n>>>>>>> theirs\n",
    sides: [[["mine", "=======", "Section"], ["text"]]],
    count: 1,
  },
  {
    name: "eight '=' are content",
    merged: "<<<<<<< ours\n========\n=======\nb\n>>>>>>> theirs\n",
    sides: [[["========"], ["b"]]],
    count: 1,
    afterOurs: "========\n",
  },
  { name: "an unterminated start is left over", merged: "a\n<<<<<<< ours\nx\n=======\ny\n", sides: [], count: 1 },
  {
    name: "a second start restarts the block",
    merged: "<<<<<<< old\nq\n<<<<<<< ours\nx\n=======\ny\n>>>>>>> theirs\nz\n",
    sides: [[["x"], ["y"]]],
    count: 2,
    afterTheirs: "<<<<<<< old\nq\ny\nz\n",
  },
  { name: "an end without a separator is left over", merged: "<<<<<<< ours\nx\n>>>>>>> theirs\n", sides: [], count: 2 },
  { name: "a lone separator is content", merged: "Title\n=======\ntext\n", sides: [], count: 0 },
];

describe("conflict blocks in what git writes", () => {
  it.each(rows)("$name", (row) => {
    const scan = scanConflicts(editorLines(row.merged), row.stages ?? null);
    expect(scan.blocks.map((block) => [block.ours, block.theirs])).toEqual(row.sides);
    expect(countUnresolved(row.merged)).toBe(row.count);
    const stages = row.stages ?? null;
    if (row.afterOurs !== undefined) expect(accept(row.merged, "ours", stages)).toBe(row.afterOurs);
    if (row.afterTheirs !== undefined) expect(accept(row.merged, "theirs", stages)).toBe(row.afterTheirs);
    if (row.afterBoth !== undefined) expect(accept(row.merged, "both", stages)).toBe(row.afterBoth);
  });

  it("marks stray start, base and end markers but not content", () => {
    const lines = editorLines("<<<<<<< a\n||||||| b\nx\n>>>>>>> c\n=======\n<<<<<<<<x\n");
    expect(scanConflicts(lines).strayMarkers).toEqual([1, 2, 4]);
  });
});

describe("where a block's side begins in its stage text", () => {
  const merged = "one\n<<<<<<< ours\n=======\nnew\n>>>>>>> theirs\nthree\n";
  const block = scanConflicts(editorLines(merged)).blocks[0];

  it.each([
    { name: "its own lines", side: "theirs" as const, text: "one\nnew\nthree\n", line: 2 },
    { name: "after the line before, for an empty side", side: "ours" as const, text: "zero\none\nthree\n", line: 3 },
    { name: "at the line after, without the line before", side: "ours" as const, text: "three\n", line: 1 },
    { name: "in a CRLF text", side: "theirs" as const, text: "one\r\nnew\r\n", line: 2 },
    { name: "nowhere", side: "ours" as const, text: "else\n", line: -1 },
    { name: "nowhere in a missing side", side: "ours" as const, text: null, line: -1 },
  ])("$name", ({ side, text, line }) => {
    expect(locateBlockInSide(text, block, side)).toBe(line);
  });
});

describe("the block a lens drawn before the last edit stands for", () => {
  const merged = "<<<<<<< ours\na\n=======\nb\n>>>>>>> theirs\nmid\n<<<<<<< ours\nc\n=======\nd\n>>>>>>> theirs\nend\n";
  const lines = editorLines(merged);
  const [first, second] = scanConflicts(lines).blocks;

  it.each([
    { name: "a later block, after an earlier one was taken", settled: first, anchored: second, sides: ["c", "d"] },
    { name: "an earlier block, after a later one was taken", settled: second, anchored: first, sides: ["a", "b"] },
  ])("finds $name", ({ settled, anchored, sides }) => {
    const anchor = blockAnchor(anchored, lines.length);
    const edited = editorLines(applyEdit(merged, blockEdit(lines, settled, chosenLines(settled, "both"))));
    const found = findAnchoredBlock(scanConflicts(edited).blocks, edited.length, anchor);
    expect([found?.ours[0], found?.theirs[0]]).toEqual(sides);
  });

  it("finds nothing once its block is gone", () => {
    const anchor = blockAnchor(first, lines.length);
    const edited = editorLines(applyEdit(merged, blockEdit(lines, first, chosenLines(first, "ours"))));
    expect(findAnchoredBlock(scanConflicts(edited).blocks, edited.length, anchor)).toBeUndefined();
  });
});
