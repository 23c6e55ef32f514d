import type { ReactNode } from "react";

function LoadingBadge({ text }: { text: string }) {
  return (
    <div className="absolute right-3 top-3 z-20 rounded-md border border-border bg-popover px-2 py-1 text-xs text-muted-foreground shadow">
      {text}
    </div>
  );
}

/** The viewer's area: the rest of the drawer, on the editor background, with a badge while a file loads. */
export function ReviewEditorFrame({ loading, children }: { loading: boolean; children: ReactNode }) {
  return (
    <div className="relative min-h-0 flex-1 bg-[var(--app-editor-background)]">
      {loading && <LoadingBadge text="Loading file..." />}
      {children}
    </div>
  );
}
