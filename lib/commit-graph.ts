import type { CommitInfo } from "./git";

// The lane layout of the commit graph, computed from the commits' parents alone, in the order git listed
// them (topological, newest first). A lane holds the hash of the commit it is waiting for, or null.

export type Lane = string | null;

export interface GraphRow {
  commit: CommitInfo;
  lane: number;
  /** The lanes before this commit. It is the previous row's `after` itself, never a copy of it. */
  before: readonly Lane[];
  after: readonly Lane[];
  /** For each parent in the list, in parent order, its lane in `after`. */
  parentLanes: number[];
  maxLane: number;
}

export const LANE_GAP = 14;
const FIRST_LANE_X = 12;
const MIN_GRAPH_WIDTH = 64;
const MAX_GRAPH_WIDTH = 300;

const laneColors = [
  "#e879f9",
  "#a3e635",
  "#67e8f9",
  "#fbbf24",
  "#f472b6",
  "#4ade80",
  "#60a5fa",
  "#c084fc",
  "#fb7185",
  "#2dd4bf",
];

export function laneColor(lane: number): string {
  return laneColors[lane % laneColors.length];
}

export function laneX(lane: number): number {
  return lane * LANE_GAP + FIRST_LANE_X;
}

/** The width of the graph column for the rows shown, within 64 to 300 px. */
export function graphWidth(rows: readonly GraphRow[]): number {
  let widest = 0;
  for (const row of rows) widest = Math.max(widest, row.maxLane);
  return Math.min(MAX_GRAPH_WIDTH, Math.max(MIN_GRAPH_WIDTH, (widest + 1) * LANE_GAP + 24));
}

function firstEmptyLane(lanes: Lane[]): number {
  const empty = lanes.indexOf(null);
  return empty >= 0 ? empty : lanes.length;
}

/**
 * One pass over the list. A lane is found through a hash-to-lane map rather than a search of the lanes:
 * after each row no hash waits in two lanes, so the map names the only one.
 */
export function buildGraphRows(commits: readonly CommitInfo[]): GraphRow[] {
  const visible = new Set(commits.map((commit) => commit.hash));
  const laneOf = new Map<string, number>();
  let lanes: Lane[] = [];
  const rows: GraphRow[] = [];
  for (const commit of commits) {
    const before = lanes;
    lanes = before.slice();
    const lane = laneOf.get(commit.hash) ?? firstEmptyLane(lanes);
    laneOf.delete(commit.hash);
    const parents = commit.parents.filter((parent) => visible.has(parent));
    if (parents.length === 0) {
      lanes[lane] = null;
    } else {
      const first = parents[0];
      lanes[lane] = first;
      // Where the first parent already waited elsewhere, that lane and this one now hold the same hash.
      const twin = laneOf.get(first);
      laneOf.set(first, lane);
      for (const parent of parents.slice(1)) {
        if (laneOf.has(parent)) continue;
        const free = firstEmptyLane(lanes);
        lanes[free] = parent;
        laneOf.set(parent, free);
      }
      // Of two lanes waiting for one commit, the earlier one keeps it.
      if (twin !== undefined && twin !== lane) {
        if (twin < lane) {
          lanes[lane] = null;
          laneOf.set(first, twin);
        } else {
          lanes[twin] = null;
        }
      }
    }
    while (lanes.length > 0 && lanes[lanes.length - 1] === null) lanes.pop();
    const parentLanes = parents.map((parent) => laneOf.get(parent)).filter((at) => at !== undefined);
    const maxLane = Math.max(lane, ...parentLanes, before.length - 1, lanes.length - 1, 0);
    rows.push({ commit, lane, before, after: lanes, parentLanes, maxLane });
  }
  return rows;
}
