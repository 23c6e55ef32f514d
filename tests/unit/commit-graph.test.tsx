import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CommitGraph, graphRowHeight } from "@/components/git-lens/commit-graph";
import { CommitGraphLines } from "@/components/git-lens/commit-graph-lines";
import { CommitRow, isMergeCommit } from "@/components/git-lens/commit-row";
import { refBadgeClass } from "@/components/git-lens/ref-badge";
import { buildGraphRows, graphWidth, laneColor, type GraphRow, type Lane } from "@/lib/commit-graph";
import type { CommitInfo } from "@/lib/git";
import { readHistory, withGeneratedRepo } from "./support/generated-history";

afterEach(cleanup);

function commit(hash: string, parents: string[] = [], subject = `commit ${hash}`, refs: string[] = []): CommitInfo {
  return { hash, shortHash: hash.slice(0, 7), parents, authorName: "Ann", authorEmail: "", relativeTime: "now", subject, refs };
}

/** The layout rules followed step by step, with plain searches of the lanes. */
function referenceRows(commits: CommitInfo[]): GraphRow[] {
  const visible = new Set(commits.map((each) => each.hash));
  const lanes: Lane[] = [];
  return commits.map((each) => {
    const before = [...lanes];
    let lane = lanes.indexOf(each.hash);
    if (lane < 0) lane = lanes.indexOf(null);
    if (lane < 0) lane = lanes.push(null) - 1;
    const parents = each.parents.filter((parent) => visible.has(parent));
    if (parents.length === 0) {
      lanes[lane] = null;
    } else {
      lanes[lane] = parents[0];
      for (const parent of parents.slice(1)) {
        if (lanes.includes(parent)) continue;
        const free = lanes.indexOf(null);
        if (free >= 0) lanes[free] = parent;
        else lanes.push(parent);
      }
    }
    for (let index = 0; index < lanes.length; index += 1) {
      for (let later = index + 1; later < lanes.length; later += 1) {
        if (lanes[index] !== null && lanes[later] === lanes[index]) lanes[later] = null;
      }
    }
    while (lanes.length > 0 && lanes[lanes.length - 1] === null) lanes.pop();
    const after = [...lanes];
    const parentLanes = parents.map((parent) => after.indexOf(parent)).filter((at) => at >= 0);
    const maxLane = Math.max(lane, ...parentLanes, before.length - 1, after.length - 1, 0);
    return { commit: each, lane, before, after, parentLanes, maxLane };
  });
}

describe("lane layout", () => {
  it.each([
    {
      name: "a linear history keeps one lane",
      commits: [commit("c", ["b"]), commit("b", ["a"]), commit("a")],
      lanes: [0, 0, 0],
      after: [["b"], ["a"], []],
    },
    {
      name: "a merge opens a lane, and the later of two lanes waiting for one commit is emptied",
      commits: [commit("m", ["a", "b"]), commit("a", ["c"]), commit("b", ["c"]), commit("c")],
      lanes: [0, 0, 1, 0],
      after: [["a", "b"], ["c", "b"], ["c"], []],
    },
    {
      name: "parents outside the list end the lane, and an unrelated commit reuses the first empty lane",
      commits: [commit("a", ["b"]), commit("x", ["d"]), commit("b", ["gone"]), commit("q"), commit("d")],
      lanes: [0, 1, 0, 0, 1],
      after: [["b"], ["b", "d"], [null, "d"], [null, "d"], []],
    },
  ])("$name", ({ commits, lanes, after }) => {
    const rows = buildGraphRows(commits);
    expect(rows.map((row) => row.lane)).toEqual(lanes);
    expect(rows.map((row) => row.after)).toEqual(after);
    expect(rows).toEqual(referenceRows(commits));
  });

  it("gives a linear history the narrowest graph and colours lane 12 with the third colour", () => {
    expect(graphWidth(buildGraphRows([commit("b", ["a"]), commit("a")]))).toBe(64);
    expect(laneColor(12)).toBe("#67e8f9");
  });

  // Building the history with git takes seconds on a loaded machine.
  it("matches the step-by-step rules on a real 3,000-commit history, whole and filtered", { timeout: 60_000 }, () => {
    const commits = withGeneratedRepo(3000, 12, readHistory);
    expect(commits).toHaveLength(3000);
    const rows = buildGraphRows(commits);
    expect(rows.filter((row) => row.parentLanes.length > 1).length).toBeGreaterThan(100);
    expect(rows).toEqual(referenceRows(commits));
    const filtered = commits.filter((_, index) => index % 3 !== 0);
    expect(buildGraphRows(filtered)).toEqual(referenceRows(filtered));
  });

  it("hands each row's lanes on to the next row without copying", () => {
    const rows = buildGraphRows([commit("c", ["b"]), commit("b", ["a"]), commit("a")]);
    expect(rows[1].before).toBe(rows[0].after);
  });
});

describe("graph lines", () => {
  const rows = buildGraphRows([commit("m", ["a", "b"]), commit("a", ["c"]), commit("b", ["c"]), commit("c")]);

  function drawn(first: number, last: number, shown = rows) {
    const { container } = render(
      <CommitGraphLines rows={shown} first={first} last={last} rowHeight={36} width={64} />,
    );
    return (index: number) => container.querySelector(`[data-graph-row="${index}"]`)!;
  }

  it("curves the emptied lane into the earlier one and gives the last row shown only its dot", () => {
    const group = drawn(0, 4);
    const merging = [...group(2).querySelectorAll("path")];
    expect(merging.map((path) => [path.getAttribute("d"), path.getAttribute("stroke")])).toEqual([
      ["M 26 90 C 26 108 12 108 12 126", laneColor(0)],
      ["M 12 90 L 12 126", laneColor(0)],
    ]);
    expect(group(3).querySelectorAll("path")).toHaveLength(0);
    expect(group(3).querySelectorAll("circle")).toHaveLength(1);
  });

  it("leaves the lines out of the last row shown until the next rows are shown", () => {
    expect(drawn(0, 2, rows.slice(0, 2))(1).querySelectorAll("path")).toHaveLength(0);
  });
});

describe("commit rows", () => {
  it.each([
    { subject: "Merge branch 'topic'", parents: ["a"], merge: true },
    { subject: "fix", parents: ["a", "b"], merge: true },
    { subject: "merged the lists", parents: ["a"], merge: false },
  ])("'$subject' with $parents.length parent(s) is muted: $merge", ({ subject, parents, merge }) => {
    expect(isMergeCommit(commit("x", parents, subject))).toBe(merge);
  });

  it("shows the first three refs only", () => {
    render(<CommitRow commit={commit("x", [], "s", ["a", "b", "c", "d"])} rowHeight={36} onCherryPick={() => {}} />);
    expect(screen.getByText("c")).toBeTruthy();
    expect(screen.queryByText("d")).toBeNull();
  });

  it.each([
    { ref: "main", colour: "sky" },
    { ref: "HEAD -> main", colour: "emerald" },
    { ref: "origin/main", colour: "violet" },
  ])("gives $ref a $colour badge", ({ ref, colour }) => {
    expect(refBadgeClass(ref)).toContain(colour);
  });

  it.each([
    { zoom: 0.8, height: 29 },
    { zoom: 1.5, height: 54 },
  ])("is $height px high at zoom $zoom", ({ zoom, height }) => {
    expect(graphRowHeight(zoom)).toBe(height);
  });
});

describe("the graph view", () => {
  let frames: FrameRequestCallback[] = [];

  beforeEach(() => {
    frames = [];
    vi.stubGlobal("requestAnimationFrame", (callback: FrameRequestCallback) => frames.push(callback));
    vi.stubGlobal("cancelAnimationFrame", () => (frames = []));
    vi.stubGlobal(
      "ResizeObserver",
      class {
        observe() {}
        disconnect() {}
      },
    );
    vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockReturnValue(600);
  });
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
  });

  function runFrame() {
    const pending = frames;
    frames = [];
    act(() => pending.forEach((callback) => callback(0)));
  }

  /** Runs frames until none is requested, drawing once at the end. */
  function runAllFrames() {
    act(() => {
      while (frames.length > 0) frames.shift()!(0);
    });
  }

  function linear(count: number): CommitInfo[] {
    return Array.from({ length: count }, (_, index) => commit(`c${index}`, index + 1 < count ? [`c${index + 1}`] : []));
  }

  function contentHeight(container: HTMLElement): number {
    return parseInt((container.querySelector(".relative") as HTMLElement).style.height, 10);
  }

  it("shows 32 rows at once, then 24 more each frame", () => {
    const { container } = render(<CommitGraph commits={linear(100)} zoom={1} onCherryPick={() => {}} />);
    const shown = [contentHeight(container) / 36];
    for (let frame = 0; frame < 3; frame += 1) {
      runFrame();
      shown.push(contentHeight(container) / 36);
    }
    expect(shown).toEqual([32, 56, 80, 100]);
    expect(frames).toHaveLength(0);
  });

  it("mounts only the rows in view of 5,000 and the last one when scrolled to the end", () => {
    const { container } = render(<CommitGraph commits={linear(5000)} zoom={1} onCherryPick={() => {}} />);
    runAllFrames();
    expect(contentHeight(container)).toBe(5000 * 36);
    const mounted = () => screen.getAllByRole("button", { name: /^Cherry-pick/ }).length;
    expect(mounted()).toBeLessThan(60);
    const scroller = container.firstElementChild as HTMLElement;
    scroller.scrollTop = 5000 * 36 - 600;
    fireEvent.scroll(scroller);
    expect(screen.getByRole("button", { name: "Cherry-pick c4999" })).toBeTruthy();
    expect(mounted()).toBeLessThan(60);
    expect(container.querySelectorAll("svg g")).toHaveLength(mounted());
  });
});
