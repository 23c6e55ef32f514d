import type { MouseEvent } from "react";

/** The bar between the Workspaces and Source sections; dragging it moves the split. */
export function SectionHandle({ onMouseDown }: { onMouseDown: (event: MouseEvent) => void }) {
  return (
    <div
      role="separator"
      aria-orientation="horizontal"
      aria-label="Resize workspace and source sections"
      title="Resize workspace/source sections"
      onMouseDown={onMouseDown}
      className="flex h-2 shrink-0 cursor-row-resize items-center justify-center border-y hover:bg-blue-500/20"
    >
      <span className="h-0.5 w-8 rounded-full bg-muted-foreground/40" />
    </div>
  );
}
