// A thousand openings and closings of the review drawer on a diff, each closing in the middle of a drag of
// the list's edge, leave nothing behind in the page: no window or document listener, timer, animation frame
// or observed block, and no diff viewer still reachable once the garbage is collected.
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, expect, it, vi } from "vitest";
import { ReviewPanel } from "@/components/review/review-panel";
import { useActivityStore } from "@/stores/activity-store";
import { useSessionStore } from "@/stores/session-store";
import { useWorkspaceStore } from "@/stores/workspace-store";
import { textPair } from "./support/text-pair";
import { installFakeBridge, removeFakeBridge } from "./support/fake-bridge";
import { FakeIntersectionObserver } from "./support/fake-intersection-observer";
import { liveElements, retainedAfterCollection, stopWatchingPage, watchPage } from "./support/page-leftovers";

const CYCLES = 1000;

let globalListeners: () => number;

beforeAll(async () => {
  // The viewer's chunk is loaded once before the clock is faked, as the page keeps a loaded chunk.
  await import("@/components/code-viewer/monaco-diff-viewer");
});

beforeEach(() => {
  globalListeners = watchPage();
});

afterEach(() => {
  cleanup();
  stopWatchingPage();
  removeFakeBridge();
  sessionStorage.clear();
});

it("keeps nothing of a thousand openings and closings of the review drawer on a diff, one mid-drag", { timeout: 300_000 }, async () => {
  const stamp = "2024-01-01T00:00:00.000Z";
  useWorkspaceStore.setState({
    workspaces: [{ id: "w1", name: "w1", path: "/work/app", multiSource: false, color: "#ef4444", openspecInitRequested: false, createdAt: stamp, updatedAt: stamp }],
    activeWorkspaceId: "w1",
    isHydrated: true,
  });
  useSessionStore.setState({ sessions: [], activeSessionId: null, isHydrated: true });
  useActivityStore.setState(useActivityStore.getInitialState(), true);
  const files = [{ path: "src/app.ts", oldPath: null, status: "M", additions: 2, deletions: 2, isUntracked: false, isBinary: false }];
  installFakeBridge({
    project_status: () => ({ rootPath: "/work/app", gitRoot: "/work/app", isGitRepo: true, branch: "main", upstream: null, files, additions: 2, deletions: 2 }),
    project_file_tree: () => [{ path: "src/app.ts", isDir: false, size: 1 }],
    project_file_pair: () => textPair("src/app.ts", "const a = 1;\nconst b = 2;\n", "const a = 1;\nconst b = 3;\n"),
  });
  const { rerender } = render(<ReviewPanel isOpen={false} />);
  const drawer = screen.getByRole("complementary", { name: "Review panel" });
  // The latest drag's mouse event may still be held by React.
  const retained = retainedAfterCollection(2);
  let before = {};

  for (let cycle = 0; cycle < CYCLES; cycle++) {
    rerender(<ReviewPanel isOpen />);
    // The project and the file load, the viewer mounts once the drawer has slid in, and its chunk answers.
    await act(async () => {});
    act(() => vi.advanceTimersByTime(400));
    await act(async () => {});
    const viewer = drawer.querySelector(".changes-code-viewer");
    if (viewer === null) throw new Error(`cycle ${cycle}: the drawer shows no diff`);
    retained.keep(viewer);
    // The drawer closes while the list's edge is being dragged: the drag's document listeners go with it.
    fireEvent.mouseDown(drawer.querySelector("[role='separator']:not([aria-label])")!);
    rerender(<ReviewPanel isOpen={false} />);
    fireEvent.transitionEnd(drawer);
    if (drawer.querySelector(".changes-code-viewer") !== null) throw new Error(`cycle ${cycle}: the closed drawer kept its body`);
    if (cycle === 0) before = { listeners: globalListeners(), elements: liveElements() };
  }

  expect({
    listeners: globalListeners(),
    elements: liveElements(),
    timers: vi.getTimerCount(),
    observedBlocks: FakeIntersectionObserver.observedCount(),
  }).toEqual({ ...before, timers: 0, observedBlocks: 0 });
  expect(await retained.count()).toBe(0);
});
