import { cn } from "@/lib/cn";
import type { EditorTokens } from "@/lib/theme/presets";
import { HighlightedCode } from "./highlighted-code";

export interface CodeLineProps {
  number: number | null;
  /** Null when this side has no line in the row: the cell stays blank at the row's size. */
  text: string | null;
  language: string;
  editorTokens: EditorTokens;
  numberClassName?: string;
  className?: string;
  rowIndex?: number;
}

/** One numbered line of a viewer pane; the pane's content box gives all its lines the widest line's width. */
export function CodeLine({ number, text, language, editorTokens, numberClassName, className, rowIndex }: CodeLineProps) {
  return (
    <div className={cn("flex", className)} data-diff-row-index={rowIndex}>
      <span
        className={cn(
          "w-11 shrink-0 select-none border-r border-border px-2 text-right text-muted-foreground",
          numberClassName,
        )}
      >
        {number ?? ""}
      </span>
      <pre className="min-h-[1.55em] min-w-[28rem] flex-1 px-2">
        {text !== null && <HighlightedCode text={text} language={language} editorTokens={editorTokens} />}
      </pre>
    </div>
  );
}

// Both viewers fill their positioned parent on the editor background.
export const viewerFrameClass =
  "changes-code-viewer absolute inset-0 bg-[var(--app-editor-background)] font-mono text-[12px] leading-[1.55] text-foreground";
