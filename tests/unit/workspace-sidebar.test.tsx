import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { OpenSpecDialog } from "@/components/proposal-tool/proposal-tool-dialog";
import { useOpenSpecStatus } from "@/components/proposal-tool/proposal-tool-status";
import { WorkspaceSidebar } from "@/components/sidebar/workspace-sidebar";
import type { TerminalSession } from "@/lib/documents/terminals";
import type { Workspace } from "@/lib/documents/workspaces";
import { useSessionStore } from "@/stores/session-store";
import { useWorkspaceStore } from "@/stores/workspace-store";
import { installFakeBridge, removeFakeBridge, settle, type BridgeCall } from "./support/fake-bridge";

function workspace(id: string, path?: string, multiSource = false): Workspace {
  const stamp = "2024-01-01T00:00:00.000Z";
  return {
    id,
    name: `Name ${id}`,
    path,
    multiSource,
    color: "#ef4444",
    openspecInitRequested: false,
    createdAt: stamp,
    updatedAt: stamp,
  };
}

function session(id: string, workspaceId: string): TerminalSession {
  return { id, workspaceId, title: id, createdAt: "2024-01-01T00:00:00.000Z" };
}

function seed(workspaces: Workspace[], sessions: TerminalSession[] = []) {
  useWorkspaceStore.setState({ workspaces, activeWorkspaceId: workspaces[0]?.id ?? null, isHydrated: true });
  useSessionStore.setState({ sessions, activeSessionId: sessions[0]?.id ?? null, isHydrated: true });
}

const status = (branch: string | null) => ({
  rootPath: "/",
  gitRoot: null,
  isGitRepo: branch !== null,
  branch,
  upstream: null,
  files: [],
  additions: 0,
  deletions: 0,
});

let calls: BridgeCall[];
let treeAnswers: Map<string, (tree: unknown) => void>;

beforeEach(() => {
  useWorkspaceStore.setState(useWorkspaceStore.getInitialState(), true);
  useSessionStore.setState(useSessionStore.getInitialState(), true);
  useOpenSpecStatus.setState(useOpenSpecStatus.getInitialState(), true);
  treeAnswers = new Map();
  calls = installFakeBridge({
    openspec_version: () => "1.2.3",
    project_status: () => status("main"),
    // Each tree waits until the test answers it.
    project_file_tree: ({ rootPath }) => new Promise((answer) => treeAnswers.set(rootPath as string, answer)),
  });
});

afterEach(() => {
  cleanup();
  removeFakeBridge();
});

const requested = (command: string) => calls.filter((call) => call.command === command).map((call) => call.args);
const row = (id: string) => document.querySelector<HTMLElement>(`[data-workspace-id="${id}"]`)!;

async function openMenuEntry(id: string, entry: "Edit" | "Delete") {
  fireEvent.click(within(row(id)).getByRole("button", { name: "Workspace menu" }));
  fireEvent.click(screen.getByRole("menuitem", { name: entry }));
  await act(settle);
}

describe("the source tree", () => {
  it("waits while hidden, then shows only the last active root's files and a cached root at once", async () => {
    seed([workspace("a", "/tree/a"), workspace("b", "/tree/b")]);
    const { rerender } = render(<WorkspaceSidebar enabled={false} />);
    await act(() => new Promise((done) => setTimeout(done, 400)));
    expect(calls).toEqual([]);

    rerender(<WorkspaceSidebar enabled />);
    await waitFor(() => expect(treeAnswers.has("/tree/a")).toBe(true));
    act(() => useWorkspaceStore.getState().setActiveWorkspace("b"));
    await waitFor(() => expect(treeAnswers.has("/tree/b")).toBe(true));

    await act(async () => treeAnswers.get("/tree/b")!([{ path: "b.txt", isDir: false, size: 1 }]));
    await act(async () => treeAnswers.get("/tree/a")!([{ path: "a.txt", isDir: false, size: 1 }]));
    expect(screen.getByRole("button", { name: "b.txt" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: "a.txt" })).toBeNull();

    // The answer for "a" came too late to be kept, so "a" waits for its reload; "b" shows from the cache.
    act(() => useWorkspaceStore.getState().setActiveWorkspace("a"));
    expect(screen.queryByRole("button", { name: "a.txt" })).toBeNull();
    act(() => useWorkspaceStore.getState().setActiveWorkspace("b"));
    expect(screen.getByRole("button", { name: "b.txt" })).toBeTruthy();
  });

  it("shows a failed load's message, and a plain refusal as the fixed text", async () => {
    seed([workspace("a", "/fail/a"), workspace("b", "/fail/b")]);
    installFakeBridge({
      project_status: () => status(null),
      project_file_tree: ({ rootPath }) => {
        if (rootPath === "/fail/a") return [{ path: 7 }];
        throw "Project path is not a directory";
      },
    });
    render(<WorkspaceSidebar />);
    expect(await screen.findByText(/"expected": "string"/)).toBeTruthy();
    act(() => useWorkspaceStore.getState().setActiveWorkspace("b"));
    expect(await screen.findByText("Failed to load source tree")).toBeTruthy();
  });
});

describe("the workspace menu", () => {
  it("opens one row's menu at a time, stays open on a row click, and keeps its clicks from the row", async () => {
    seed([workspace("a", "/m/a"), workspace("b", "/m/b")]);
    render(<WorkspaceSidebar />);
    await screen.findByText("Name a");
    const menuButton = (id: string) => within(row(id)).getByRole("button", { name: "Workspace menu" });

    fireEvent.click(menuButton("b"));
    expect(useWorkspaceStore.getState().activeWorkspaceId).toBe("a");
    fireEvent.click(menuButton("a"));
    expect(screen.getAllByRole("menu")).toHaveLength(1);
    expect(menuButton("a").getAttribute("aria-expanded")).toBe("true");

    fireEvent.click(row("b"));
    expect(useWorkspaceStore.getState().activeWorkspaceId).toBe("b");
    expect(screen.getByRole("menu")).toBeTruthy();
    fireEvent.click(menuButton("a"));
    expect(screen.queryByRole("menu")).toBeNull();
  });
});

describe("changing workspaces", () => {
  // The question over the sidebar, by its message; answered with one of its two buttons.
  const question = () => screen.getByRole("dialog", { name: /^(Delete workspace|Change sources)$/ });
  const answer = async (button: "Cancel" | "Delete" | "Update") => {
    fireEvent.click(within(question()).getByRole("button", { name: button }));
    await act(settle);
  };

  it("deletes a workspace without terminals at once, and one with terminals only once the user agrees", async () => {
    seed(
      [workspace("a", "/d/a"), workspace("b", "/d/b"), workspace("c", "/d/c")],
      [session("s1", "a"), session("s2", "b"), session("s3", "a")],
    );
    render(<WorkspaceSidebar />);
    await screen.findByText("Name a");
    await openMenuEntry("c", "Delete");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(useWorkspaceStore.getState().workspaces.map((kept) => kept.id)).toEqual(["a", "b"]);

    await openMenuEntry("a", "Delete");
    expect(question().textContent).toContain("Delete workspace Name a and end its 2 terminals?");
    expect(document.activeElement).toBe(within(question()).getByRole("button", { name: "Cancel" }));
    await answer("Cancel");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(useWorkspaceStore.getState().workspaces.map((kept) => kept.id)).toEqual(["a", "b"]);
    expect(useSessionStore.getState().sessions).toHaveLength(3);

    await openMenuEntry("a", "Delete");
    await answer("Delete");
    expect(useWorkspaceStore.getState()).toMatchObject({ workspaces: [{ id: "b" }], activeWorkspaceId: "b" });
    expect(useSessionStore.getState().sessions.map((kept) => kept.id)).toEqual(["s2"]);
  });

  it("asks before a change of sources mode ends a workspace's terminals; becoming multi-source drops the path", async () => {
    seed([workspace("a", "/e/a"), workspace("b", "/e/b")], [session("s1", "a"), session("s2", "b")]);
    render(<WorkspaceSidebar />);
    await screen.findByText("Name a");

    await openMenuEntry("a", "Edit");
    fireEvent.click(screen.getByLabelText("Multiple sources"));
    fireEvent.click(screen.getByRole("button", { name: "Update" }));
    await act(settle);
    expect(question().textContent).toContain("Switch workspace Name a to multiple sources and end its terminal?");
    await answer("Cancel");
    // Back in the Edit dialog, with the tick as it was left, and nothing changed.
    expect((screen.getByLabelText("Multiple sources") as HTMLInputElement).checked).toBe(true);
    expect(useWorkspaceStore.getState().workspaces[0]).toMatchObject({ multiSource: false, path: "/e/a" });
    expect(useSessionStore.getState().sessions).toHaveLength(2);

    fireEvent.click(screen.getByRole("button", { name: "Update" }));
    await act(settle);
    await answer("Update");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(useWorkspaceStore.getState().workspaces[0]).toMatchObject({ multiSource: true, path: undefined });
    expect(useSessionStore.getState().sessions.map((kept) => kept.id)).toEqual(["s2"]);
    expect(within(row("a")).getByText("multi")).toBeTruthy();

    // Without a terminal the change needs no question.
    await openMenuEntry("a", "Edit");
    fireEvent.click(screen.getByLabelText("Multiple sources"));
    fireEvent.change(screen.getByPlaceholderText("/path/to/project"), { target: { value: "/e/a2" } });
    fireEvent.click(screen.getByRole("button", { name: "Update" }));
    await act(settle);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(useWorkspaceStore.getState().workspaces[0]).toMatchObject({ multiSource: false, path: "/e/a2" });

    act(() => useSessionStore.getState().addSession("a", "/e/a2"));
    await openMenuEntry("a", "Edit");
    fireEvent.click(screen.getByLabelText("Multiple sources"));
    fireEvent.click(screen.getByRole("button", { name: "Update" }));
    await act(settle);
    expect(question().textContent).toContain("Switch workspace Name a to multiple sources");
    await answer("Update");
    expect(useSessionStore.getState().sessions.map((kept) => kept.id)).toEqual(["s2"]);
  });

  it.each([
    ["lacks an openspec folder: an init terminal is queued", () => false, true],
    ["has one: nothing is queued", () => true, false],
    [
      "cannot be checked: nothing is queued",
      () => {
        throw "refused";
      },
      false,
    ],
  ])("creating with Initialize OpenSpec in a project that %s", async (_case, dirExists, queued) => {
    seed([]);
    calls = installFakeBridge({ openspec_version: () => "1.2.3", dir_exists: dirExists });
    vi.spyOn(console, "log").mockImplementation(() => {});
    vi.spyOn(console, "error").mockImplementation(() => {});
    render(<WorkspaceSidebar />);
    fireEvent.click(await screen.findByRole("button", { name: "Create one" }));
    const tick = screen.getByLabelText("Initialize OpenSpec") as HTMLInputElement;
    await waitFor(() => expect(tick.disabled).toBe(false));
    fireEvent.change(screen.getByPlaceholderText("My Project"), { target: { value: "Spec" } });
    fireEvent.change(screen.getByPlaceholderText("/path/to/project"), { target: { value: "/o/spec/" } });
    fireEvent.click(tick);
    fireEvent.click(screen.getByRole("button", { name: "Create" }));
    await act(settle);

    expect(screen.queryByRole("dialog")).toBeNull();
    const [created] = useWorkspaceStore.getState().workspaces;
    expect(created).toMatchObject({ name: "Spec", path: "/o/spec/", openspecInitRequested: true });
    expect(requested("dir_exists")).toEqual([{ path: "/o/spec/openspec" }]);
    const sessions = useSessionStore.getState().sessions;
    if (queued) {
      expect(sessions).toMatchObject([{ workspaceId: created.id, sourcePath: "/o/spec/", initCommand: "openspec init" }]);
      expect(useSessionStore.getState().activeSessionId).toBe(sessions[0].id);
    } else {
      expect(sessions).toEqual([]);
    }
    vi.restoreAllMocks();
  });

  it("lets Initialize OpenSpec be ticked at once after OpenSpec was installed from its link", async () => {
    seed([]);
    calls = installFakeBridge({
      openspec_version: () => null,
      install_openspec: () => ({ success: true, stdout: "added 1 package", stderr: "" }),
    });
    render(<WorkspaceSidebar />);
    fireEvent.click(await screen.findByRole("button", { name: "Create one" }));
    const install = await screen.findByRole("button", { name: "(not installed - install)" });
    expect((screen.getByLabelText("Initialize OpenSpec") as HTMLInputElement).disabled).toBe(true);

    fireEvent.click(install);
    fireEvent.click(await screen.findByRole("button", { name: "Install OpenSpec" }));
    fireEvent.click(await screen.findByRole("button", { name: "Done" }));
    expect((screen.getByLabelText("Initialize OpenSpec") as HTMLInputElement).disabled).toBe(false);
    expect(screen.getByText("Run openspec init in project")).toBeTruthy();
  });

  // Each check waits until the test answers it, "not installed" as it was when it was asked.
  it.each([
    ["the header's OpenSpec button, after the sidebar's check", "header"],
    ["the New Workspace dialog's link, while the sidebar's check is still out", "link"],
  ] as const)("follows an install from %s", async (_case, from) => {
    seed([]);
    const checks: ((version: string | null) => void)[] = [];
    calls = installFakeBridge({
      openspec_version: () => new Promise((answer) => checks.push(answer)),
      install_openspec: () => ({ success: true, stdout: "added 1 package", stderr: "" }),
    });
    const install = async () => {
      await waitFor(() => expect(checks).toHaveLength(2));
      checks[1](null);
      fireEvent.click(await screen.findByRole("button", { name: "Install OpenSpec" }));
      fireEvent.click(await screen.findByRole("button", { name: "Done" }));
    };
    const { rerender } = render(<WorkspaceSidebar />);
    await waitFor(() => expect(checks).toHaveLength(1));
    if (from === "header") {
      checks[0](null);
      await act(settle);
      rerender(
        <>
          <WorkspaceSidebar />
          <OpenSpecDialog isOpen onClose={() => rerender(<WorkspaceSidebar />)} />
        </>,
      );
      await install();
      fireEvent.click(await screen.findByRole("button", { name: "Create one" }));
    } else {
      fireEvent.click(await screen.findByRole("button", { name: "Create one" }));
      fireEvent.click(await screen.findByRole("button", { name: "(not installed - install)" }));
      await install();
      await act(async () => checks[0](null));
    }
    expect((screen.getByLabelText("Initialize OpenSpec") as HTMLInputElement).disabled).toBe(false);
  });
});
