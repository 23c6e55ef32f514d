import type { CSSProperties, ReactNode } from "react";
import { cn } from "@/lib/cn";
import { tokenColourVariables } from "@/lib/code-token-styles";
import type { EditorTokens } from "@/lib/theme/presets";
import { HighlightedCode } from "./highlighted-code";

// Every row has this exact height, in whole pixels so that a row's position is its index times the height
// with no rounding drift, whether or not the rows above it have been laid out.
export const ROW_HEIGHT_PX = 19;

export interface CodeLineProps {
  number: number | null;
  /** Null when this side has no line in the row: the cell stays blank at the row's size. */
  text: string | null;
  language: string;
  numberClassName?: string;
  className?: string;
  rowIndex?: number;
}

/** One numbered line of a viewer pane. */
export function CodeLine({ number, text, language, numberClassName, className, rowIndex }: CodeLineProps) {
  return (
    <div className={cn("flex h-[var(--code-row-height)]", className)} data-diff-row-index={rowIndex}>
      <span
        className={cn(
          "w-11 shrink-0 select-none border-r border-border px-2 text-right text-muted-foreground",
          numberClassName,
        )}
      >
        {number ?? ""}
      </span>
      <pre className="min-h-[1.55em] min-w-[28rem] flex-1 px-2">
        {text !== null && <HighlightedCode text={text} language={language} />}
      </pre>
    </div>
  );
}

// Both viewers fill their positioned parent on the editor background.
const viewerFrameClass =
  "changes-code-viewer absolute inset-0 bg-[var(--app-editor-background)] font-mono text-[12px] leading-[1.55] text-foreground";

/** The frame of a viewer: its box, font and the highlighter's colours for the rows inside. */
export function ViewerFrame({ editorTokens, children }: { editorTokens: EditorTokens; children: ReactNode }) {
  const style = { ...tokenColourVariables(editorTokens), "--code-row-height": `${ROW_HEIGHT_PX}px` } as CSSProperties;
  return (
    <div className={viewerFrameClass} style={style}>
      {children}
    </div>
  );
}
