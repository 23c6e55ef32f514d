"use client";

import "@/components/monaco/monaco-setup";
import Editor, { type OnMount } from "@monaco-editor/react";
import type { editor as MonacoEditor } from "monaco-editor";
import { useEffect, useRef } from "react";
import { registerMonacoThemes } from "@/lib/theme/monaco";

export interface MonacoFileViewerProps {
  value: string;
  language: string;
  theme: string;
  readOnly?: boolean;
}

const scrollOptions = {
  scrollBeyondLastLine: false,
  smoothScrolling: true,
  cursorBlinking: "smooth",
  cursorSmoothCaretAnimation: "on",
  mouseWheelScrollSensitivity: 1,
  fastScrollSensitivity: 5,
} as const;

function EditorLoading() {
  return (
    <div className="flex h-full w-full items-center justify-center bg-[var(--app-editor-background)] text-xs text-muted-foreground">
      Loading editor...
    </div>
  );
}

/** A file's text in the code editor, in the preset's editor theme. */
export default function MonacoFileViewer({ value, language, theme, readOnly = false }: MonacoFileViewerProps) {
  const shown = useRef<MonacoEditor.IStandaloneCodeEditor | null>(null);
  const onMount: OnMount = (editor, monaco) => {
    shown.current = editor;
    registerMonacoThemes(monaco, theme);
    editor.updateOptions({ ...scrollOptions, renderLineHighlight: "line" });
  };
  // Another text (another file, or the same one changed) opens at its first line, where the editor would keep
  // the place the last one was read to. Runs after the editor took the text.
  useEffect(() => shown.current?.setScrollPosition({ scrollTop: 0, scrollLeft: 0 }), [value]);
  return (
    <div className="absolute inset-0">
      <Editor
        value={value}
        language={language}
        theme={theme}
        loading={<EditorLoading />}
        onMount={onMount}
        options={{
          ...scrollOptions,
          readOnly,
          minimap: { enabled: false },
          glyphMargin: false,
          folding: false,
          lineDecorationsWidth: 8,
          lineNumbersMinChars: 4,
          automaticLayout: true,
          scrollbar: {
            vertical: "auto",
            horizontal: "auto",
            useShadows: false,
            verticalScrollbarSize: 10,
            horizontalScrollbarSize: 10,
          },
        }}
      />
    </div>
  );
}
