import type { ReactNode } from "react";
import { laneColor, laneX, type GraphRow } from "@/lib/commit-graph";

interface CommitGraphLinesProps {
  /** Every row shown; only those from `first` up to `last` are drawn. */
  rows: readonly GraphRow[];
  first: number;
  last: number;
  rowHeight: number;
  width: number;
}

/** A straight line for one x, otherwise a curve that leaves and enters vertically. */
function connection(x1: number, y1: number, x2: number, y2: number): string {
  if (x1 === x2) return `M ${x1} ${y1} L ${x2} ${y2}`;
  const middle = (y1 + y2) / 2;
  return `M ${x1} ${y1} C ${x1} ${middle} ${x2} ${middle} ${x2} ${y2}`;
}

function Edge({ path, lane }: { path: string; lane: number }) {
  return <path d={path} stroke={laneColor(lane)} strokeWidth={2} strokeLinecap="round" opacity={0.9} fill="none" />;
}

/** The lines from row `index` down to the next row: parent edges, lanes passing by and lanes moving sideways. */
function rowEdges(row: GraphRow, y: number, nextY: number): ReactNode[] {
  const edges: ReactNode[] = [];
  const x = laneX(row.lane);
  row.parentLanes.forEach((lane, at) =>
    edges.push(<Edge key={`p${at}`} path={connection(x, y, laneX(lane), nextY)} lane={lane} />),
  );
  row.after.forEach((hash, lane) => {
    if (hash !== null && lane !== row.lane && lane < row.before.length && row.before[lane] === hash) {
      edges.push(<Edge key={`s${lane}`} path={connection(laneX(lane), y, laneX(lane), nextY)} lane={lane} />);
    }
  });
  row.before.forEach((hash, lane) => {
    if (hash === null || lane === row.lane || row.after[lane] === hash) return;
    const target = row.after.indexOf(hash);
    if (target >= 0) {
      edges.push(<Edge key={`m${lane}`} path={connection(laneX(lane), y, laneX(target), nextY)} lane={lane} />);
    }
  });
  return edges;
}

/**
 * The lane diagram of the rows in view, drawn under the rows at their own height. It is not clipped, so the
 * last row in view still draws its lines down into the next one.
 */
export function CommitGraphLines({ rows, first, last, rowHeight, width }: CommitGraphLinesProps) {
  const rowGroups: ReactNode[] = [];
  for (let index = first; index < last; index += 1) {
    const row = rows[index];
    const y = (index - first) * rowHeight + rowHeight / 2;
    rowGroups.push(
      <g key={row.commit.hash} data-graph-row={index}>
        {index < rows.length - 1 && rowEdges(row, y, y + rowHeight)}
        <circle
          cx={laneX(row.lane)}
          cy={y}
          r={4}
          fill={laneColor(row.lane)}
          stroke="hsl(var(--background))"
          strokeWidth={1.5}
        />
      </g>,
    );
  }
  return (
    <svg
      width={width}
      height={(last - first) * rowHeight}
      className="pointer-events-none absolute left-0 overflow-visible"
      style={{ top: first * rowHeight }}
    >
      {rowGroups}
    </svg>
  );
}
