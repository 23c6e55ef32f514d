"use client";

import type { EditorTokens } from "@/lib/theme/presets";
import { DiffCodeViewer } from "./diff-code-viewer";
import { PlainCodeViewer } from "./plain-code-viewer";

export interface CodeViewerProps {
  /** "diff" shows both texts side by side; any other mode shows the new text alone. */
  mode: string;
  language: string;
  oldContent?: string;
  newContent: string;
  editorTokens: EditorTokens;
}

export function CodeViewer({ mode, language, oldContent = "", newContent, editorTokens }: CodeViewerProps) {
  if (mode === "diff") {
    return (
      <DiffCodeViewer oldContent={oldContent} newContent={newContent} language={language} editorTokens={editorTokens} />
    );
  }
  return <PlainCodeViewer content={newContent} language={language} editorTokens={editorTokens} />;
}
