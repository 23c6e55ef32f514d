import type { CSSProperties, ReactNode } from "react";
import { tokenColourVariables } from "@/lib/code-token-styles";
import type { EditorTokens } from "@/lib/theme/presets";
import { HighlightedCode } from "./highlighted-code";

// Every row has this exact height, in whole pixels so that a row's position is its index times the height
// with no rounding drift, whether or not the rows above it have been laid out.
export const ROW_HEIGHT_PX = 19;

// The number cell is the row's ::before box, showing the row's data-line-number: text that is never
// selected or copied, and two fewer nodes per row.
const ROW =
  "flex h-[var(--code-row-height)] before:w-11 before:shrink-0 before:select-none before:border-r before:border-border before:px-2 before:text-right before:content-[attr(data-line-number)]";

export type LineTone = "plain" | "removed" | "added";

const ROW_CLASSES: Record<LineTone, string> = {
  plain: `${ROW} before:text-muted-foreground`,
  removed: `${ROW} bg-red-500/15 before:text-red-400`,
  added: `${ROW} bg-green-500/15 before:text-green-400`,
};

export interface CodeLineProps {
  number: number | null;
  /** Null when this side has no line in the row: the cell stays blank at the row's size. */
  text: string | null;
  language: string;
  tone: LineTone;
  rowIndex?: number;
}

/** One numbered line of a viewer pane. */
export function CodeLine({ number, text, language, tone, rowIndex }: CodeLineProps) {
  return (
    <div className={ROW_CLASSES[tone]} data-line-number={number ?? undefined} data-diff-row-index={rowIndex}>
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
