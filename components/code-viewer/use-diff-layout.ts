"use client";

import { diffLines } from "diff";
import { startTransition, useEffect, useState } from "react";
import { layoutFromParts, type DiffLayout, type LineParts } from "@/lib/diff-rows";

// The page's thread gives a pair's line diff this long; a pair that needs more is diffed in a worker, so the
// window keeps answering however long the diff takes. Either way the diff runs to the end.
const IN_PAGE_DIFF_MS = 50;

interface Shown {
  oldContent: string;
  newContent: string;
  /** What the viewer shows: this pair's layout, else the one before it while this pair's diff runs. */
  layout: DiffLayout | null;
  /** This pair's diff runs in a worker. */
  inWorker: boolean;
}

/** A pair's layout when its diff ends within the page's time; undefined when it did not. */
function layoutInPage(oldContent: string, newContent: string): DiffLayout | undefined {
  // Without workers (outside a browser) the page's thread takes the whole diff.
  const parts =
    typeof Worker === "undefined" ? diffLines(oldContent, newContent) : diffLines(oldContent, newContent, { timeout: IN_PAGE_DIFF_MS });
  return parts && layoutFromParts(parts);
}

function shownFor(oldContent: string, newContent: string, before: DiffLayout | null): Shown {
  const layout = layoutInPage(oldContent, newContent);
  return { oldContent, newContent, layout: layout ?? before, inWorker: layout === undefined };
}

/** Diffs the pair in a worker of its own and hands the parts to `done`; the returned call stops it. */
function diffInWorker(oldContent: string, newContent: string, done: (parts: LineParts) => void): () => void {
  const worker = new Worker(new URL("./line-diff.worker.ts", import.meta.url), { name: "line-diff" });
  worker.onmessage = (event: MessageEvent<LineParts>) => {
    worker.terminate();
    done(event.data);
  };
  worker.postMessage({ oldContent, newContent });
  return () => worker.terminate();
}

export interface DiffLayoutState {
  /** The rows to show: the pair's own, else those of the pair before it while its diff runs; null before any. */
  layout: DiffLayout | null;
  /** The pair's diff is still running in a worker. */
  isComparing: boolean;
}

/**
 * The rows of the pair with their change starts, computed once per pair. A pair diffed in a worker keeps the
 * rows shown before it (a reload of the same file's texts keeps its place) until its own are ready. A worker
 * still diffing a pair that is no longer shown is stopped.
 */
export function useDiffLayout(oldContent: string, newContent: string): DiffLayoutState {
  const [shown, setShown] = useState(() => shownFor(oldContent, newContent, null));
  // A new pair is laid out while rendering, so its rows replace the old ones in the same frame.
  let current = shown;
  if (shown.oldContent !== oldContent || shown.newContent !== newContent) {
    current = shownFor(oldContent, newContent, shown.layout);
    setShown(current);
  }

  const { inWorker } = current;
  useEffect(() => {
    if (!inWorker) return;
    return diffInWorker(oldContent, newContent, (parts) => {
      const layout = layoutFromParts(parts);
      // Rows of a whole large file take a while to render; in a transition the window answers meanwhile.
      startTransition(() =>
        setShown((now) =>
          now.oldContent === oldContent && now.newContent === newContent ? { ...now, layout, inWorker: false } : now,
        ),
      );
    });
  }, [inWorker, oldContent, newContent]);

  return { layout: current.layout, isComparing: inWorker };
}
