// The views that show sessions and workspaces read only what they show of the stores: a copy of a terminal's
// text, which rewrites its session record every 1.5 s while it prints, renders none of them again.
import { act, cleanup, render, waitFor } from "@testing-library/react";
import { Profiler, type ReactNode } from "react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { GitLensPanel } from "@/components/git-lens/git-lens-panel";
import { ReviewPanel } from "@/components/review/review-panel";
import { WorkspaceSidebar } from "@/components/sidebar/workspace-sidebar";
import { SkillPanel } from "@/components/skills/skill-panel";
import { TerminalGrid } from "@/components/terminal/terminal-grid";
import type { TerminalRegistry } from "@/components/terminal/terminal-registry";
import { useSessionStore } from "@/stores/session-store";
import { useWorkspaceStore } from "@/stores/workspace-store";
import { installFakeBridge, removeFakeBridge } from "./support/fake-bridge";

// The terminals themselves stay out: the grid's own rendering is what is counted.
vi.mock("@/components/terminal/terminal-registry", () => ({
  terminalHostId: (sessionId: string) => `terminal-host-${sessionId}`,
  createTerminalRegistry: (): Partial<TerminalRegistry> => ({
    sync() {},
    showWorkspace() {},
    readBeforeShowing() {},
    applyFontSize() {},
    applyPalette() {},
    focusSoon: () => () => {},
    resizeDisplayed() {},
    stop() {},
  }),
}));

const ROOT = "/work/app";

function repositoryAnswers() {
  const status = { rootPath: ROOT, gitRoot: ROOT, isGitRepo: true, branch: "main", upstream: null, files: [], additions: 0, deletions: 0 };
  return {
    project_status: () => status,
    project_file_tree: () => [{ path: "README.md", isDir: false, size: 1 }],
    project_read_file: () => "text",
    git_lens_summary: () => ({ ...status, repoName: "app", head: "abc1234", authorName: "Ann", ahead: 0, behind: 0, dirtyCount: 0 }),
    git_lens_branches: () => [],
    git_lens_worktrees: () => [],
    git_lens_commits: () => [],
    git_lens_conflicted_files: () => [],
  };
}

const views: Array<[string, ReactNode]> = [
  ["terminal grid", <TerminalGrid key="grid" />],
  ["sidebar", <WorkspaceSidebar key="sidebar" />],
  ["review drawer", <ReviewPanel key="review" isOpen />],
  ["Git Lens", <GitLensPanel key="lens" isOpen onClose={() => {}} />],
  ["skills panel", <SkillPanel key="skills" />],
];

let renders: Map<string, number>;

function renderViews() {
  render(
    <>
      {views.map(([name, view]) => (
        <Profiler key={name} id={name} onRender={() => renders.set(name, (renders.get(name) ?? 0) + 1)}>
          {view}
        </Profiler>
      ))}
    </>,
  );
}

/** What each view was rendered again for while `change` ran. */
function rendersDuring(change: () => void): Record<string, number> {
  const before = new Map(renders);
  act(change);
  return Object.fromEntries(views.map(([name]) => [name, (renders.get(name) ?? 0) - (before.get(name) ?? 0)]));
}

beforeEach(() => {
  renders = new Map();
  installFakeBridge(repositoryAnswers());
  const stamp = "2024-01-01T00:00:00.000Z";
  useWorkspaceStore.setState({
    workspaces: [{ id: "w1", name: "App", path: ROOT, multiSource: false, color: "#ef4444", openspecInitRequested: false, createdAt: stamp, updatedAt: stamp }],
    activeWorkspaceId: "w1",
    isHydrated: true,
  });
  useSessionStore.setState({
    sessions: [{ id: "s1", workspaceId: "w1", title: "Terminal 1", agentStatus: "resumable", previousScrollback: "$ ls", createdAt: stamp }],
    activeSessionId: "s1",
    isHydrated: true,
  });
});

afterEach(() => {
  cleanup();
  removeFakeBridge();
});

it("renders no view again for a copy of a terminal's text, and the grid again for a new title", async () => {
  vi.useFakeTimers({ toFake: ["Date"] });
  renderViews();
  // Every view has loaded what it shows and gone quiet.
  await waitFor(() => expect(document.body.textContent).toContain("Working tree clean."));
  await act(() => new Promise((done) => setTimeout(done, 500)));

  const copy = (text: string) => () =>
    useSessionStore.getState().updateSessions(new Map([["s1", { previousScrollback: text, lastPrompt: text }]]));
  const none = Object.fromEntries(views.map(([name]) => [name, 0]));
  expect(rendersDuring(copy("$ ls\nREADME.md"))).toEqual(none);
  expect(rendersDuring(copy("$ ls\nREADME.md\n$ make"))).toEqual(none);
  expect(rendersDuring(() => useSessionStore.getState().updateSessionTitle("s1", "Build"))["terminal grid"]).toBeGreaterThan(0);
  vi.useRealTimers();
});
