"use client";

import { memo, useMemo } from "react";
import { layoutDiff, type DiffRow } from "@/lib/diff-rows";
import type { EditorTokens } from "@/lib/theme/presets";
import { ChangeNavigation } from "./change-navigation";
import { CodeLine, ROW_HEIGHT_PX, ViewerFrame } from "./code-line";
import { rowsWidth } from "./rows-width";
import { useDiffNavigation } from "./use-diff-navigation";

export interface DiffCodeViewerProps {
  oldContent: string;
  newContent: string;
  language: string;
  editorTokens: EditorTokens;
}

const NO_STARTS: number[] = [];

// Rows are drawn in blocks of this many; only blocks near the visible part of a pane are styled and laid out.
const BLOCK_ROWS = 64;

interface PaneRowsProps {
  rows: DiffRow[];
  side: "old" | "new";
  language: string;
}

function SideRow({ row, index, side, language }: { row: DiffRow; index: number; side: "old" | "new"; language: string }) {
  const changed = row.kind === (side === "old" ? "delete" : "add") || row.kind === "change";
  return (
    <CodeLine
      rowIndex={index}
      number={side === "old" ? row.oldLine : row.newLine}
      text={side === "old" ? row.oldText : row.newText}
      language={language}
      tone={changed ? (side === "old" ? "removed" : "added") : "plain"}
    />
  );
}

// One side's rows, in blocks whose placeholder height is exact; drawn again only when the rows or the
// language change, not on a scroll or a change of colours.
const PaneRows = memo(function PaneRows({ rows, side, language }: PaneRowsProps) {
  const width = useMemo(() => rowsWidth(rows.map((row) => (side === "old" ? row.oldText : row.newText))), [rows, side]);
  const blocks: number[] = [];
  for (let start = 0; start < rows.length; start += BLOCK_ROWS) blocks.push(start);
  return (
    <div className="changes-code-rows min-w-full" style={{ width }}>
      {blocks.map((start) => {
        const blockRows = rows.slice(start, start + BLOCK_ROWS);
        return (
          <div key={start} className="changes-code-block" style={{ containIntrinsicSize: `auto ${blockRows.length * ROW_HEIGHT_PX}px` }}>
            {blockRows.map((row, offset) => (
              <SideRow key={offset} row={row} index={start + offset} side={side} language={language} />
            ))}
          </div>
        );
      })}
    </div>
  );
});

/** The old and the new text side by side, scrolling together, with change navigation. */
export function DiffCodeViewer({ oldContent, newContent, language, editorTokens }: DiffCodeViewerProps) {
  const layout = useMemo(() => layoutDiff(oldContent, newContent), [oldContent, newContent]);
  const starts = layout.kind === "rows" ? layout.changeStarts : NO_STARTS;
  const navigation = useDiffNavigation(starts);

  return (
    <ViewerFrame editorTokens={editorTokens}>
      {layout.kind === "rows" ? (
        <div className="grid h-full grid-cols-2 overflow-hidden">
          <div ref={navigation.oldPane} onScroll={navigation.onOldScroll} className="overflow-auto border-r border-border py-2">
            <PaneRows rows={layout.rows} side="old" language={language} />
          </div>
          <div ref={navigation.newPane} onScroll={navigation.onNewScroll} className="overflow-auto py-2">
            <PaneRows rows={layout.rows} side="new" language={language} />
          </div>
        </div>
      ) : (
        <div className="flex h-full items-center justify-center p-6 text-center text-sm text-muted-foreground">
          {`This diff is too large to show here (${layout.lineCount} lines).`}
        </div>
      )}
      <ChangeNavigation disabled={starts.length === 0} onStep={navigation.goToChange} />
    </ViewerFrame>
  );
}
