"use client";

import { useMemo } from "react";
import { buildGraphRows, graphWidth } from "@/lib/commit-graph";
import type { CommitInfo } from "@/lib/git";
import { CommitGraphLines } from "./commit-graph-lines";
import { CommitRow } from "./commit-row";
import { GitLensEmptyState } from "./git-lens-empty-state";
import { useProgressiveCount } from "./progressive-count";
import { useRowWindow } from "./virtual-rows";

const BASE_ROW_HEIGHT = 36;

export function graphRowHeight(zoom: number): number {
  return Math.round(BASE_ROW_HEIGHT * zoom);
}

interface CommitGraphProps {
  commits: CommitInfo[];
  zoom: number;
  onCherryPick: (commit: CommitInfo) => void;
}

/** The commits with their lane diagram. Zooming changes only the row height; the lanes stay computed. */
export function CommitGraph({ commits, zoom, onCherryPick }: CommitGraphProps) {
  const rows = useMemo(() => buildGraphRows(commits), [commits]);
  const shownCount = useProgressiveCount(rows);
  const shown = useMemo(() => rows.slice(0, shownCount), [rows, shownCount]);
  const width = useMemo(() => graphWidth(shown), [shown]);
  const rowHeight = graphRowHeight(zoom);
  const view = useRowWindow(shown.length, rowHeight);

  if (commits.length === 0) {
    return <GitLensEmptyState title="No graph data" message="No commits match the current filter." />;
  }
  return (
    <div ref={view.ref} className="h-full overflow-y-auto">
      <div className="relative" style={{ height: shown.length * rowHeight }}>
        <CommitGraphLines rows={shown} first={view.first} last={view.last} rowHeight={rowHeight} width={width} />
        {shown.slice(view.first, view.last).map((row, offset) => (
          <div
            key={row.commit.hash}
            className="absolute inset-x-0"
            style={{ top: (view.first + offset) * rowHeight }}
          >
            <CommitRow commit={row.commit} rowHeight={rowHeight} graphWidth={width} onCherryPick={onCherryPick} />
          </div>
        ))}
      </div>
    </div>
  );
}
