"use client";

import dynamic from "next/dynamic";

function ConflictEditorLoading() {
  return (
    <div className="flex min-h-[400px] flex-col items-center justify-center gap-3 text-sm text-muted-foreground">
      <div className="size-8 animate-spin rounded-full border-2 border-muted border-t-emerald-400" />
      Loading Conflict Editor...
    </div>
  );
}

/** The three-pane editor, in its own chunk with the code editor, fetched when the first file is opened. */
export const ConflictEditorLoader = dynamic(() => import("./conflict-editor"), {
  ssr: false,
  loading: ConflictEditorLoading,
});
