"use client";

import { memo, useMemo } from "react";
import { layoutDiff, type DiffRow } from "@/lib/diff-rows";
import type { EditorTokens } from "@/lib/theme/presets";
import { ChangeNavigation } from "./change-navigation";
import { CodeLine, viewerFrameClass } from "./code-line";
import { useDiffNavigation } from "./use-diff-navigation";

export interface DiffCodeViewerProps {
  oldContent: string;
  newContent: string;
  language: string;
  editorTokens: EditorTokens;
}

const NO_STARTS: number[] = [];

interface PaneRowsProps {
  rows: DiffRow[];
  side: "old" | "new";
  language: string;
  editorTokens: EditorTokens;
}

// One side's rows; drawn again only when the rows, the language or the colours change, not on a scroll.
const PaneRows = memo(function PaneRows({ rows, side, language, editorTokens }: PaneRowsProps) {
  const marked = side === "old" ? "delete" : "add";
  return (
    <div className="w-max min-w-full">
      {rows.map((row, index) => {
        const changed = row.kind === marked || row.kind === "change";
        return (
          <CodeLine
            key={index}
            rowIndex={index}
            number={side === "old" ? row.oldLine : row.newLine}
            text={side === "old" ? row.oldText : row.newText}
            language={language}
            editorTokens={editorTokens}
            className={changed ? (side === "old" ? "bg-red-500/15" : "bg-green-500/15") : undefined}
            numberClassName={changed ? (side === "old" ? "text-red-400" : "text-green-400") : undefined}
          />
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
    <div className={viewerFrameClass}>
      {layout.kind === "rows" ? (
        <div className="grid h-full grid-cols-2 overflow-hidden">
          <div ref={navigation.oldPane} onScroll={navigation.onOldScroll} className="overflow-auto border-r border-border py-2">
            <PaneRows rows={layout.rows} side="old" language={language} editorTokens={editorTokens} />
          </div>
          <div ref={navigation.newPane} onScroll={navigation.onNewScroll} className="overflow-auto py-2">
            <PaneRows rows={layout.rows} side="new" language={language} editorTokens={editorTokens} />
          </div>
        </div>
      ) : (
        <div className="flex h-full items-center justify-center p-6 text-center text-sm text-muted-foreground">
          {`This diff is too large to show here (${layout.lineCount} lines).`}
        </div>
      )}
      <ChangeNavigation disabled={starts.length === 0} onStep={navigation.goToChange} />
    </div>
  );
}
