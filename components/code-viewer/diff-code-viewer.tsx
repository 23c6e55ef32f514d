"use client";

import { useMemo } from "react";
import type { DiffRow } from "@/lib/diff-rows";
import type { EditorTokens } from "@/lib/theme/presets";
import { ChangeNavigation } from "./change-navigation";
import { ViewerFrame, type CodeRow } from "./code-line";
import { CodeRows } from "./code-rows";
import { useDiffLayout } from "./use-diff-layout";
import { useDiffNavigation } from "./use-diff-navigation";

export interface DiffCodeViewerProps {
  oldContent: string;
  newContent: string;
  language: string;
  editorTokens: EditorTokens;
}

const NO_STARTS: number[] = [];
const NO_ROWS: DiffRow[] = [];

/** One side's rows of the diff, coloured where that side changed. */
function sideRows(rows: readonly DiffRow[], side: "old" | "new"): CodeRow[] {
  const changedTone = side === "old" ? "removed" : "added";
  const onlyHere = side === "old" ? "delete" : "add";
  return rows.map((row) => ({
    number: side === "old" ? row.oldLine : row.newLine,
    text: side === "old" ? row.oldText : row.newText,
    tone: row.kind === onlyHere || row.kind === "change" ? changedTone : "plain",
  }));
}

/** The old and the new text side by side, scrolling together, with change navigation. */
export function DiffCodeViewer({ oldContent, newContent, language, editorTokens }: DiffCodeViewerProps) {
  const { layout, isComparing } = useDiffLayout(oldContent, newContent);
  const starts = layout?.changeStarts ?? NO_STARTS;
  const navigation = useDiffNavigation(starts);
  const rows = layout?.rows ?? NO_ROWS;
  const oldRows = useMemo(() => sideRows(rows, "old"), [rows]);
  const newRows = useMemo(() => sideRows(rows, "new"), [rows]);

  return (
    <ViewerFrame editorTokens={editorTokens}>
      <div className="grid h-full grid-cols-2 overflow-hidden">
        <div ref={navigation.oldPane} onScroll={navigation.onOldScroll} className="overflow-auto border-r border-border py-2">
          <CodeRows rows={oldRows} language={language} pane={navigation.oldPane} marksIndex />
        </div>
        <div ref={navigation.newPane} onScroll={navigation.onNewScroll} className="overflow-auto py-2">
          <CodeRows rows={newRows} language={language} pane={navigation.newPane} marksIndex />
        </div>
      </div>
      {isComparing && (
        <div role="status" className="absolute bottom-3 right-4 z-10 rounded-md border border-border bg-popover px-2 py-1 text-xs text-muted-foreground shadow">
          Comparing...
        </div>
      )}
      <ChangeNavigation disabled={isComparing || starts.length === 0} onStep={navigation.goToChange} />
    </ViewerFrame>
  );
}
