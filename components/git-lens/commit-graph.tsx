"use client";

import { useMemo } from "react";
import { VirtualRowList } from "@/components/frame/virtual-row-list";
import { buildGraphRows, graphWidth } from "@/lib/commit-graph";
import type { CommitInfo } from "@/lib/git";
import { CommitGraphLines } from "./commit-graph-lines";
import { CommitRow } from "./commit-row";
import { GitLensEmptyState } from "./git-lens-empty-state";
import { useProgressiveCount } from "./progressive-count";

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

  if (commits.length === 0) {
    return <GitLensEmptyState title="No graph data" message="No commits match the current filter." />;
  }
  return (
    <VirtualRowList
      items={shown}
      rowHeight={rowHeight}
      keyOf={(row) => row.commit.hash}
      underlay={(first, last) => (
        <CommitGraphLines rows={shown} first={first} last={last} rowHeight={rowHeight} width={width} />
      )}
      renderRow={(row) => (
        <CommitRow commit={row.commit} rowHeight={rowHeight} graphWidth={width} onCherryPick={onCherryPick} />
      )}
    />
  );
}
