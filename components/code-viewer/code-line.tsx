import type { CSSProperties, ReactNode } from "react";
import { tokenColourVariables } from "@/lib/code-token-styles";
import type { EditorTokens } from "@/lib/theme/presets";
import { toneText } from "@/lib/theme/tones";
import { highlightedPieces } from "./highlighted-code";

// Every row has this exact height, in whole pixels so that a row's position is its index times the height
// with no rounding drift, whether or not the rows above it have been laid out.
export const ROW_HEIGHT_PX = 19;

// A row is one element holding its code; its number stands in the block's gutter (see `lineNumbers`), so
// the row's text is the line alone and a copy of rows never takes their numbers.
const ROW = "h-[var(--code-row-height)] pl-[3.25rem] pr-2";

export type LineTone = "plain" | "removed" | "added";

export const ROW_CLASSES: Record<LineTone, string> = {
  plain: ROW,
  removed: `${ROW} bg-red-500/15`,
  added: `${ROW} bg-green-500/15`,
};

// A changed line's number takes the tone of its change, readable on the row's tint in every theme.
export const NUMBER_CLASSES: Record<LineTone, string | null> = { plain: null, removed: toneText.red, added: toneText.green };

/** One row of a viewer pane; a side without a line in the row has null number and text. */
export interface CodeRow {
  number: number | null;
  text: string | null;
  tone: LineTone;
}

/**
 * A row's element. Its text is coloured only when `highlighted`; the diff viewer marks each row with its
 * index in the diff.
 */
export function codeLine(row: CodeRow, index: number, language: string, highlighted: boolean, marksIndex: boolean): ReactNode {
  const text = row.text === null ? null : highlighted ? highlightedPieces(row.text, language) : row.text;
  return (
    <div
      key={index}
      className={ROW_CLASSES[row.tone]}
      data-line-number={row.number ?? undefined}
      data-diff-row-index={marksIndex ? index : undefined}
    >
      {text}
    </div>
  );
}

const GUTTER =
  "pointer-events-none absolute inset-y-0 left-0 w-11 select-none border-r border-border px-2 text-right text-muted-foreground";

/**
 * The numbers of a block's rows, one per line in one column over the rows' left padding: one element per
 * block instead of a number cell per row, with a span only around each run of changed lines' numbers.
 */
export function lineNumbers(rows: readonly CodeRow[], start: number, end: number): ReactNode {
  const pieces: ReactNode[] = [];
  let run = "";
  let runTone: LineTone = "plain";
  const flush = (key: number) => {
    const tone = NUMBER_CLASSES[runTone];
    if (run !== "") pieces.push(tone === null ? run : <span key={key} className={tone}>{run}</span>);
    run = "";
  };
  for (let index = start; index < end; index += 1) {
    const row = rows[index];
    const tone: LineTone = row.number === null ? runTone : row.tone;
    if (tone !== runTone) {
      flush(index);
      runTone = tone;
    }
    run += `${index === start ? "" : "\n"}${row.number ?? ""}`;
  }
  flush(end);
  return (
    <div aria-hidden="true" className={GUTTER}>
      {pieces}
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
