import type * as Monaco from "monaco-editor";
import { locateBlockInSide, type ConflictScan } from "@/lib/conflict-blocks";
import type { ConflictSideNames } from "@/lib/conflict-sides";

type Decoration = Monaco.editor.IModelDeltaDecoration;

function wholeLines(monaco: typeof Monaco, first: number, last: number, className: string): Decoration {
  return { range: new monaco.Range(first, 1, last, 1), options: { isWholeLine: true, className } };
}

/** Markers, sides and base lines of every block in the result pane, and stray markers in red. */
export function resultDecorations(monaco: typeof Monaco, scan: ConflictScan): Decoration[] {
  const decorations: Decoration[] = [];
  for (const block of scan.blocks) {
    const oursEnd = (block.baseLine ?? block.separatorLine) - 1;
    decorations.push(wholeLines(monaco, block.startLine, block.startLine, "conflict-marker-ours bg-red-500/20 dark:bg-red-500/20 border-t border-red-500/40"));
    if (block.ours.length > 0) {
      decorations.push(wholeLines(monaco, block.startLine + 1, oursEnd, "git-diff-deleted bg-red-500/15 dark:bg-red-500/15"));
    }
    if (block.baseLine !== null) {
      // The common ancestor's lines are shown for reference only; no choice ever takes them.
      decorations.push(wholeLines(monaco, block.baseLine, block.separatorLine - 1, "conflict-base"));
    }
    decorations.push(
      wholeLines(monaco, block.separatorLine, block.separatorLine, "conflict-marker-separator bg-gray-500/20 dark:bg-gray-500/20 border-t border-b border-gray-500/30"),
    );
    if (block.theirs.length > 0) {
      decorations.push(wholeLines(monaco, block.separatorLine + 1, block.endLine - 1, "git-diff-inserted bg-green-500/15 dark:bg-green-500/15"));
    }
    decorations.push(wholeLines(monaco, block.endLine, block.endLine, "conflict-marker-theirs bg-green-500/20 dark:bg-green-500/20 border-b border-green-500/40"));
  }
  for (const line of scan.strayMarkers) decorations.push(wholeLines(monaco, line, line, "conflict-marker-stray"));
  return decorations;
}

const sideStyles = {
  ours: {
    className: "git-diff-deleted bg-red-500/15 dark:bg-red-500/15 border border-red-500/30 rounded-sm",
    glyph: "git-accept-ours-glyph",
  },
  theirs: {
    className: "git-diff-inserted bg-green-500/15 dark:bg-green-500/15 border border-green-500/30 rounded-sm",
    glyph: "git-accept-theirs-glyph",
  },
};

/**
 * Where each block's side sits in that side's pane, with the glyph that accepts it on the first line only;
 * the glyph's hover text names the side as the operation in progress does.
 */
export function sideDecorations(
  monaco: typeof Monaco,
  scan: ConflictScan,
  text: string | null,
  side: "ours" | "theirs",
  names: ConflictSideNames,
): Decoration[] {
  if (text === null) return [];
  const style = sideStyles[side];
  return scan.blocks.flatMap((block) => {
    const first = locateBlockInSide(text, block, side);
    if (first < 0) return [];
    const last = Math.max(first, first + block[side].length - 1);
    return [
      wholeLines(monaco, first, last, style.className),
      {
        range: new monaco.Range(first, 1, first, 1),
        options: { glyphMarginClassName: style.glyph, glyphMarginHoverMessage: { value: names.glyph } },
      },
    ];
  });
}
