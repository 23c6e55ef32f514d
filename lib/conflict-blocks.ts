// Finds the conflict blocks git leaves in a file and says how to replace one. Everything works on the
// file's lines without their endings, as the editor holds them, so a CRLF file is read like an LF one;
// the editor puts its own line ending back on every line it writes.

/** One complete block. Line numbers are 1-based, as in the editor; sides are line lists, so an empty side is no lines. */
export interface ConflictBlock {
  startLine: number;
  /** The "|||||||" line that opens the common ancestor's lines in diff3 style, when there is one. */
  baseLine: number | null;
  separatorLine: number;
  endLine: number;
  ours: string[];
  theirs: string[];
  lineBefore: string | null;
  lineAfter: string | null;
}

export interface ConflictScan {
  blocks: ConflictBlock[];
  /** Lines of start, base or end markers that belong to no complete block: the file is not resolved while any remain. */
  strayMarkers: number[];
}

/** What a user still has to settle: every block and every stray marker. */
export function unresolvedCount(scan: ConflictScan): number {
  return scan.blocks.length + scan.strayMarkers.length;
}

/** The two stage texts a block's sides came from, used to tell a real separator from a "=======" line of content. */
export interface StageTexts {
  ours: string | null;
  theirs: string | null;
}

export type BlockChoice = "ours" | "theirs" | "both";

const MIN_MARKER_SIZE = 7;

/** A text's lines as the editor splits them: at CRLF, LF or a lone CR, after a leading byte-order mark. */
export function editorLines(text: string): string[] {
  return withoutBom(text).split(/\r\n|\r|\n/);
}

export function withoutBom(text: string): string {
  return text.startsWith("\uFEFF") ? text.slice(1) : text;
}

/** Line endings as LF, without a byte-order mark: the form in which texts are compared. */
function normalised(text: string): string {
  return withoutBom(text).replace(/\r\n?/g, "\n");
}

function withoutTrailingCr(line: string): string {
  return line.endsWith("\r") ? line.slice(0, -1) : line;
}

/** Size of the start marker that begins `line`: its run of "<", at least seven, then the end or a space; else 0. */
function startMarkerSize(line: string): number {
  const text = withoutTrailingCr(line);
  let size = 0;
  while (text[size] === "<") size += 1;
  if (size < MIN_MARKER_SIZE) return 0;
  return size === text.length || text[size] === " " ? size : 0;
}

/** Whether `line` is a marker of exactly `size` copies of `char`, alone or followed by a space and a label. */
function isMarker(line: string, char: string, size: number, labelAllowed = true): boolean {
  const text = withoutTrailingCr(line);
  if (text.length < size || text.slice(0, size) !== char.repeat(size)) return false;
  if (text.length === size) return true;
  return labelAllowed && text[size] === " ";
}

/** A base or end marker of any size, which outside a complete block is left over from a conflict. */
function isLooseMarker(line: string): boolean {
  for (const char of ["|", ">"]) {
    const text = withoutTrailingCr(line);
    let size = 0;
    while (text[size] === char) size += 1;
    if (size >= MIN_MARKER_SIZE && isMarker(text, char, size)) return true;
  }
  return false;
}

interface BlockMarkers {
  baseLine: number | null;
  separators: number[];
  endLine: number;
}

/** The markers of the block that starts at index `start` with a marker of `size`, or null when it is not complete. */
function blockMarkers(lines: readonly string[], start: number, size: number): BlockMarkers | null {
  let baseLine: number | null = null;
  let separators: number[] = [];
  for (let index = start + 1; index < lines.length; index += 1) {
    const line = lines[index];
    // A second start of the same size means the first was never closed; the scan restarts there.
    if (isMarker(line, "<", size)) return null;
    if (isMarker(line, ">", size)) return separators.length > 0 ? { baseLine, separators, endLine: index } : null;
    if (baseLine === null && isMarker(line, "|", size)) {
      // A separator sits after the base lines, so "=" lines before them are our content.
      baseLine = index;
      separators = [];
    } else if (isMarker(line, "=", size, false)) {
      separators.push(index);
    }
  }
  return null;
}

function contains(stage: string | null, side: readonly string[]): boolean {
  return stage !== null && normalised(stage).includes(side.join("\n"));
}

/**
 * Builds the block for one of the candidate separators: the one whose two sides occur in the two stage
 * texts, else the last. A Markdown heading underlined with "=======" therefore stays on its side.
 */
function buildBlock(
  lines: readonly string[],
  start: number,
  markers: BlockMarkers,
  stages: StageTexts | null,
): ConflictBlock {
  const oursEnd = markers.baseLine ?? 0;
  const sidesFor = (separator: number) => ({
    ours: lines.slice(start + 1, markers.baseLine === null ? separator : oursEnd).map(withoutTrailingCr),
    theirs: lines.slice(separator + 1, markers.endLine).map(withoutTrailingCr),
  });
  let separator = markers.separators[markers.separators.length - 1];
  if (stages !== null && markers.separators.length > 1) {
    const matching = markers.separators.find((candidate) => {
      const sides = sidesFor(candidate);
      return contains(stages.ours, sides.ours) && contains(stages.theirs, sides.theirs);
    });
    if (matching !== undefined) separator = matching;
  }
  return {
    startLine: start + 1,
    baseLine: markers.baseLine === null ? null : markers.baseLine + 1,
    separatorLine: separator + 1,
    endLine: markers.endLine + 1,
    ...sidesFor(separator),
    lineBefore: start > 0 ? lines[start - 1] : null,
    lineAfter: markers.endLine + 1 < lines.length ? lines[markers.endLine + 1] : null,
  };
}

/** Scans the lines once from the top; a block's lines are not scanned again once it is complete. */
export function scanConflicts(lines: readonly string[], stages: StageTexts | null = null): ConflictScan {
  const blocks: ConflictBlock[] = [];
  const strayMarkers: number[] = [];
  let index = 0;
  while (index < lines.length) {
    const size = startMarkerSize(lines[index]);
    const markers = size > 0 ? blockMarkers(lines, index, size) : null;
    if (markers !== null) {
      blocks.push(buildBlock(lines, index, markers, stages));
      index = markers.endLine + 1;
      continue;
    }
    if (size > 0 || isLooseMarker(lines[index])) strayMarkers.push(index + 1);
    index += 1;
  }
  return { blocks, strayMarkers };
}

/** The count before the editor has the text, by the same rules as the editor's own scan. */
export function countUnresolved(text: string): number {
  return unresolvedCount(scanConflicts(editorLines(text)));
}

/** The lines that replace a block; joining lines, never texts, keeps an empty side at zero lines. */
export function chosenLines(block: ConflictBlock, choice: BlockChoice): string[] {
  if (choice === "ours") return block.ours;
  if (choice === "theirs") return block.theirs;
  return [...block.ours, ...block.theirs];
}

/** A replacement in editor coordinates (1-based lines and columns); `text` separates lines with "\n". */
export interface LineEdit {
  startLine: number;
  startColumn: number;
  endLine: number;
  endColumn: number;
  text: string;
}

/**
 * The edit that replaces a block with `replacement`. With lines left, the line break after the end marker
 * stays; with none, the block goes with one line break, so no blank line takes its place.
 */
export function blockEdit(lines: readonly string[], block: ConflictBlock, replacement: readonly string[]): LineEdit {
  const endColumn = lines[block.endLine - 1].length + 1;
  if (replacement.length > 0) {
    return { startLine: block.startLine, startColumn: 1, endLine: block.endLine, endColumn, text: replacement.join("\n") };
  }
  if (block.endLine < lines.length) {
    return { startLine: block.startLine, startColumn: 1, endLine: block.endLine + 1, endColumn: 1, text: "" };
  }
  if (block.startLine > 1) {
    const previous = block.startLine - 1;
    return { startLine: previous, startColumn: lines[previous - 1].length + 1, endLine: block.endLine, endColumn, text: "" };
  }
  return { startLine: 1, startColumn: 1, endLine: block.endLine, endColumn, text: "" };
}

function isBlank(text: string): boolean {
  return text.trim() === "";
}

/** 1-based number of the line on which the first occurrence of `needle` in `haystack` starts, or -1. */
function lineOfFirstOccurrence(haystack: string, needle: string): number {
  const at = haystack.indexOf(needle);
  if (at < 0) return -1;
  let line = 1;
  for (let index = 0; index < at; index += 1) if (haystack.charCodeAt(index) === 10) line += 1;
  return line;
}

/**
 * The line of a side's text (ours or theirs) on which a block's side begins: where the side's own lines
 * occur, else just after the line before the block, else at the line after it; -1 when none is found.
 */
export function locateBlockInSide(sideText: string | null, block: ConflictBlock, side: "ours" | "theirs"): number {
  const text = normalised(sideText ?? "");
  const own = block[side].join("\n");
  if (!isBlank(own)) {
    const line = lineOfFirstOccurrence(text, own);
    if (line > 0) return line;
  }
  if (block.lineBefore !== null && !isBlank(block.lineBefore)) {
    const line = lineOfFirstOccurrence(text, block.lineBefore);
    if (line > 0) return line + 1;
  }
  if (block.lineAfter !== null && !isBlank(block.lineAfter)) {
    const line = lineOfFirstOccurrence(text, block.lineAfter);
    if (line > 0) return line;
  }
  return -1;
}

/** What a code lens keeps of its block: where it started, counted from either end of the text, and its sides. */
export interface BlockAnchor {
  startLine: number;
  linesBelow: number;
  ours: string[];
  theirs: string[];
}

export function blockAnchor(block: ConflictBlock, lineCount: number): BlockAnchor {
  return { startLine: block.startLine, linesBelow: lineCount - block.endLine, ours: block.ours, theirs: block.theirs };
}

function sameLines(one: readonly string[], other: readonly string[]): boolean {
  return one.length === other.length && one.every((line, index) => line === other[index]);
}

/**
 * The block a lens drawn before the latest edit stands for: the one with the same sides at the same line,
 * counted from the top (the edit was below it) or from the bottom (the edit was above it). The editor draws
 * its lenses again only a moment after an edit, and a click in between still reaches its block.
 */
export function findAnchoredBlock(
  blocks: readonly ConflictBlock[],
  lineCount: number,
  anchor: BlockAnchor,
): ConflictBlock | undefined {
  return blocks.find(
    (block) =>
      (block.startLine === anchor.startLine || lineCount - block.endLine === anchor.linesBelow) &&
      sameLines(block.ours, anchor.ours) &&
      sameLines(block.theirs, anchor.theirs),
  );
}
