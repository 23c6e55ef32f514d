"use client";

import { useMemo } from "react";
import { splitLines } from "@/lib/diff-rows";
import type { EditorTokens } from "@/lib/theme/presets";
import { CodeLine, ViewerFrame } from "./code-line";

export interface PlainCodeViewerProps {
  content: string;
  language: string;
  editorTokens: EditorTokens;
}

/** One text with line numbers, coloured by the light highlighter. */
export function PlainCodeViewer({ content, language, editorTokens }: PlainCodeViewerProps) {
  const lines = useMemo(() => splitLines(content), [content]);
  return (
    <ViewerFrame editorTokens={editorTokens}>
      <div className="h-full overflow-auto py-2">
        <div className="w-max min-w-full">
          {lines.map((line, index) => (
            <CodeLine key={index} number={index + 1} text={line} language={language} tone="plain" />
          ))}
        </div>
      </div>
    </ViewerFrame>
  );
}
