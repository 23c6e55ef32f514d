"use client";

import { useMemo, useRef } from "react";
import { splitLines } from "@/lib/diff-rows";
import type { EditorTokens } from "@/lib/theme/presets";
import { ViewerFrame, type CodeRow } from "./code-line";
import { CodeRows } from "./code-rows";

export interface PlainCodeViewerProps {
  content: string;
  language: string;
  editorTokens: EditorTokens;
}

/** One text with line numbers, coloured by the light highlighter. */
export function PlainCodeViewer({ content, language, editorTokens }: PlainCodeViewerProps) {
  const pane = useRef<HTMLDivElement | null>(null);
  const rows = useMemo(
    () => splitLines(content).map((text, index): CodeRow => ({ number: index + 1, text, tone: "plain" })),
    [content],
  );
  return (
    <ViewerFrame editorTokens={editorTokens}>
      <div ref={pane} className="h-full overflow-auto py-2">
        <CodeRows rows={rows} language={language} pane={pane} />
      </div>
    </ViewerFrame>
  );
}
