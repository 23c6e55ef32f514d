"use client";

import { useCallback, useEffect, useRef, type RefObject } from "react";
import { ROW_HEIGHT_PX } from "./code-line";

// A row scrolled to stands this far below the pane's top edge, so the unchanged line above it shows.
const ROW_MARGIN = 16;
// A row within this distance of the top counts as reached, so rounding of scroll positions does not skip it.
const REACHED_SLACK = 2;
// Smooth scrolling fires scroll events; for this long after a press they neither copy nor recompute.
const NAVIGATION_SETTLE_MS = 350;

// Rows start below the pane's top padding and have one fixed height, so a row's place follows from its
// index: nothing is measured, and rows far from view, which are not laid out, need not be.
const topPadding = (pane: HTMLElement) => parseFloat(getComputedStyle(pane).paddingTop) || 0;

/** Where a pane scrolls to show a row, its top padding given. */
function rowOffset(padding: number, rowIndex: number): number {
  return Math.max(0, padding + rowIndex * ROW_HEIGHT_PX - ROW_MARGIN);
}

/** The last change start at or above the pane's scroll position, as an index into the starts; -1 for none. */
function changeIndexAt(pane: HTMLElement, starts: readonly number[]): number {
  const padding = topPadding(pane);
  let index = -1;
  for (let i = 0; i < starts.length; i += 1) {
    if (rowOffset(padding, starts[i]) > pane.scrollTop + REACHED_SLACK) break;
    index = i;
  }
  return index;
}

export interface DiffNavigation {
  oldPane: RefObject<HTMLDivElement | null>;
  newPane: RefObject<HTMLDivElement | null>;
  onOldScroll: () => void;
  onNewScroll: () => void;
  goToChange: (step: 1 | -1) => void;
}

/**
 * Keeps the two panes at one vertical position and steps through the change blocks. `starts` must change
 * identity only when the rows change: that resets the current change.
 */
export function useDiffNavigation(starts: readonly number[]): DiffNavigation {
  const oldPane = useRef<HTMLDivElement | null>(null);
  const newPane = useRef<HTMLDivElement | null>(null);
  const frame = useRef<number | null>(null);
  const current = useRef(-1);
  const settleTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  // The pane last scrolled while a press settled: its position is copied once the settling ends, so a scroll
  // made during it is not lost and the panes never stay apart.
  const scrolledWhileSettling = useRef<(() => void) | null>(null);

  const stopSettling = () => {
    if (settleTimer.current !== null) clearTimeout(settleTimer.current);
    settleTimer.current = null;
    scrolledWhileSettling.current = null;
  };

  useEffect(() => {
    current.current = -1;
    stopSettling();
  }, [starts]);

  useEffect(
    () => () => {
      if (frame.current !== null) cancelAnimationFrame(frame.current);
      stopSettling();
    },
    [],
  );

  const follow = useCallback(
    (source: RefObject<HTMLDivElement | null>, target: RefObject<HTMLDivElement | null>) => {
      const pane = source.current;
      if (!pane) return;
      if (settleTimer.current !== null) {
        scrolledWhileSettling.current = () => follow(source, target);
        return;
      }
      current.current = changeIndexAt(pane, starts);
      if (frame.current !== null) return;
      frame.current = requestAnimationFrame(() => {
        frame.current = null;
        if (source.current && target.current) target.current.scrollTop = source.current.scrollTop;
      });
    },
    [starts],
  );

  const goToChange = useCallback(
    (step: 1 | -1) => {
      const reference = newPane.current ?? oldPane.current;
      if (starts.length === 0 || !reference) return;
      const count = starts.length;
      const from = settleTimer.current !== null ? current.current : changeIndexAt(reference, starts);
      const to = step === 1 ? (from + 1) % count : from === -1 ? count - 1 : (from - 1 + count) % count;
      current.current = to;
      if (frame.current !== null) cancelAnimationFrame(frame.current);
      frame.current = null;
      stopSettling();
      for (const pane of [oldPane.current, newPane.current]) pane?.scrollTo({ top: rowOffset(topPadding(pane), starts[to]), behavior: "smooth" });
      settleTimer.current = setTimeout(() => {
        const scrolled = scrolledWhileSettling.current;
        settleTimer.current = null;
        scrolledWhileSettling.current = null;
        scrolled?.();
      }, NAVIGATION_SETTLE_MS);
    },
    [starts],
  );

  return {
    oldPane,
    newPane,
    onOldScroll: () => follow(oldPane, newPane),
    onNewScroll: () => follow(newPane, oldPane),
    goToChange,
  };
}
