"use client";

import { memo, useEffect, useMemo, useRef, useState, type ReactNode, type RefObject } from "react";
import { BlockWatcher } from "./block-watcher";
import { codeLine, lineNumbers, ROW_HEIGHT_PX, type CodeRow } from "./code-line";
import { rowsWidth } from "./rows-width";

// Rows are drawn in blocks of this many; only blocks near the visible part of a pane are laid out (the
// blocks' content-visibility) and have their tokens coloured. The engine does work for every such block at
// each frame in which the page changes, so a long file is cut into few of them: with blocks four times as
// small, a file of a hundred thousand lines took about three times as long to come in.
export const BLOCK_ROWS = 256;

// A pane's blocks enter the page a few at a time, one step a frame: the engine styles every row it is given
// in one go, which for a file of a hundred thousand lines held the window for many seconds. The first rows
// show at once, the rest follow while the window answers, and every row is drawn in the end; none is taken
// out again.
export const FIRST_BLOCKS = 4;
export const BLOCKS_PER_FRAME = 2;

/** How many of `total` blocks are in the page: more each frame until all are. */
function useMountedBlocks(total: number): number {
  const [mounted, setMounted] = useState(FIRST_BLOCKS);
  useEffect(() => {
    if (mounted >= total) return;
    const frame = requestAnimationFrame(() => setMounted((count) => count + BLOCKS_PER_FRAME));
    return () => cancelAnimationFrame(frame);
  }, [mounted, total]);
  return Math.min(mounted, total);
}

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
  const mountedRows = Math.min(rows.length, useMountedBlocks(Math.ceil(rows.length / BLOCK_ROWS)) * BLOCK_ROWS);
  const blocks: ReactNode[] = [];
  for (let start = 0; start < mountedRows; start += BLOCK_ROWS) {
    blocks.push(<CodeBlock key={start} rows={rows} start={start} language={language} watcher={watcher} marksIndex={marksIndex} />);
  }
  // The rows still to come hold their place, so the pane scrolls as far as it will once they are in.
  const waiting = rows.length - mountedRows;
  return (
    <div className="changes-code-rows min-w-full leading-[var(--code-row-height)]" style={{ width }}>
      {blocks}
      {waiting > 0 && <div aria-hidden="true" style={{ height: waiting * ROW_HEIGHT_PX }} />}
    </div>
  );
});
