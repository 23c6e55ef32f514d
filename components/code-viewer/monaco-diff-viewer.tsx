"use client";

import dynamic from "next/dynamic";
import type { EditorTokens } from "@/lib/theme/presets";
import { CodeViewer } from "./code-viewer";
import { EditorUnavailable } from "./editor-unavailable";

// The code editor is a chunk of its own, fetched with the first preview; diffs never need it.
const MonacoFileViewer = dynamic(
  () => import("./monaco-file-viewer").then((module) => module.default, () => EditorUnavailable),
  { ssr: false, loading: () => null },
);

export interface MonacoDiffViewerProps {
  mode: "diff" | "preview";
  language: string;
  oldContent?: string;
  newContent: string;
  /** The editor theme of a preview; a diff takes its colours from `editorTokens`. */
  theme: string;
  editorTokens: EditorTokens;
}

/** A preview in the code editor, or the side-by-side diff of the light viewer. */
export function MonacoDiffViewer({ mode, language, oldContent = "", newContent, theme, editorTokens }: MonacoDiffViewerProps) {
  if (mode === "preview") return <MonacoFileViewer value={newContent} language={language} theme={theme} readOnly />;
  return (
    <CodeViewer mode="diff" language={language} oldContent={oldContent} newContent={newContent} editorTokens={editorTokens} />
  );
}
