"use client";

import { memo, useEffect, useMemo, useRef, useState, type ReactNode, type RefObject } from "react";
import { BlockWatcher } from "./block-watcher";
import { codeLine, lineNumbers, ROW_HEIGHT_PX, type CodeRow } from "./code-line";
import { rowsWidth } from "./rows-width";

// Rows are drawn in blocks of this many; only blocks near the visible part of a pane are laid out (the
// blocks' content-visibility) and have their tokens coloured.
export const BLOCK_ROWS = 64;

interface CodeBlockProps {
  rows: readonly CodeRow[];
  start: number;
  language: string;
  watcher: BlockWatcher;
  marksIndex: boolean;
}

// Until the observer first reports, a block among the first ones counts as near: a pane starts at its top,
// so its first rows are coloured in the first frame instead of one frame later.
const FIRST_NEAR_ROWS = 2 * BLOCK_ROWS;

// A block of rows whose placeholder height is exact, with the gutter of its line numbers. Every row holds its
// text from the start; the tokens are coloured while the block is near view and dropped again once it has
// left, so a long diff draws plain text out of view. Drawn again only when its rows, the language or its
// nearness change.
const CodeBlock = memo(function CodeBlock({ rows, start, language, watcher, marksIndex }: CodeBlockProps) {
  const block = useRef<HTMLDivElement | null>(null);
  const [near, setNear] = useState(start < FIRST_NEAR_ROWS);
  useEffect(() => watcher.watch(block.current!, setNear), [watcher]);
  const end = Math.min(rows.length, start + BLOCK_ROWS);
  const lines: ReactNode[] = [];
  for (let index = start; index < end; index += 1) lines.push(codeLine(rows[index], index, language, near, marksIndex));
  return (
    <div ref={block} className="changes-code-block relative" style={{ containIntrinsicSize: `auto ${(end - start) * ROW_HEIGHT_PX}px` }}>
      {lineNumbers(rows, start, end)}
      {lines}
    </div>
  );
});

export interface CodeRowsProps {
  rows: readonly CodeRow[];
  language: string;
  /** The scrolling pane the rows are in: what counts as near view is measured against it. */
  pane: RefObject<HTMLElement | null>;
  /** Each row carries its index as `data-diff-row-index`. */
  marksIndex?: boolean;
}

/**
 * A pane's rows, as wide as its longest line. Drawn again only when the rows or the language change, not on
 * a scroll or a change of colours.
 */
export const CodeRows = memo(function CodeRows({ rows, language, pane, marksIndex = false }: CodeRowsProps) {
  const [watcher] = useState(() => new BlockWatcher(() => pane.current));
  useEffect(() => () => watcher.disconnect(), [watcher]);
  const width = useMemo(() => rowsWidth(rows.map((row) => row.text)), [rows]);
  const blocks: ReactNode[] = [];
  for (let start = 0; start < rows.length; start += BLOCK_ROWS) {
    blocks.push(<CodeBlock key={start} rows={rows} start={start} language={language} watcher={watcher} marksIndex={marksIndex} />);
  }
  return (
    <div className="changes-code-rows min-w-full leading-[var(--code-row-height)]" style={{ width }}>
      {blocks}
    </div>
  );
});
