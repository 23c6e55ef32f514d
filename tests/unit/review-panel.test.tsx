import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ReviewPanel } from "@/components/review/review-panel";
import type { TerminalSession } from "@/lib/documents/terminals";
import type { Workspace } from "@/lib/documents/workspaces";
import type { FileChange, FileTreeEntry, ProjectStatus } from "@/lib/project";
import { useActivityStore } from "@/stores/activity-store";
import { useSessionStore } from "@/stores/session-store";
import { useWorkspaceStore } from "@/stores/workspace-store";
import { deferred } from "./support/deferred";
import { textPair } from "./support/text-pair";
import { installFakeBridge, removeFakeBridge, type BridgeCall } from "./support/fake-bridge";

// The viewer chunk stands in as its texts, so the drawer's choices can be read off the page.
vi.mock("@/components/code-viewer/monaco-diff-viewer", () => ({
  MonacoDiffViewer: (props: { mode: string; language: string; oldContent?: string; newContent: string }) => (
    <div data-testid="viewer" data-mode={props.mode} data-language={props.language}>
      {`${props.oldContent ?? ""}|${props.newContent}`}
    </div>
  ),
}));

function workspace(id: string, path?: string, multiSource = false): Workspace {
  const stamp = "2024-01-01T00:00:00.000Z";
  return { id, name: id, path, multiSource, color: "#ef4444", openspecInitRequested: false, createdAt: stamp, updatedAt: stamp };
}

function status(rootPath: string, files: FileChange[], isGitRepo = true): ProjectStatus {
  const sum = (key: "additions" | "deletions") => files.reduce((total, file) => total + file[key], 0);
  return {
    rootPath,
    gitRoot: isGitRepo ? rootPath : null,
    isGitRepo,
    branch: isGitRepo ? "main" : null,
    upstream: null,
    files,
    additions: sum("additions"),
    deletions: sum("deletions"),
  };
}

const change = (path: string, statusLetters: string, extra: Partial<FileChange> = {}): FileChange => ({
  path,
  oldPath: null,
  status: statusLetters,
  additions: 2,
  deletions: 1,
  isUntracked: statusLetters === "??",
  isBinary: false,
  ...extra,
});

const file = (path: string): FileTreeEntry => ({ path, isDir: false, size: 1 });
const folder = (path: string): FileTreeEntry => ({ path, isDir: true, size: null });
const tree = [folder("src"), file("src/app.ts"), file("src/util.ts"), file("README.md")];

const commands = (calls: BridgeCall[], command: string) => calls.filter((call) => call.command === command);
const viewer = () => screen.findByTestId("viewer");
// The viewer mounts before the file's text arrives, so its text is awaited, not read once.
const viewerShows = (text: string) => waitFor(() => expect(screen.getByTestId("viewer").textContent).toBe(text));
const button = (name: string) => screen.getByRole("button", { name });

function seed(workspaces: Workspace[], sessions: TerminalSession[] = []) {
  useWorkspaceStore.setState({ workspaces, activeWorkspaceId: workspaces[0]?.id ?? null, isHydrated: true });
  useSessionStore.setState({ sessions, activeSessionId: sessions[0]?.id ?? null, isHydrated: true });
}

beforeEach(() => {
  useWorkspaceStore.setState(useWorkspaceStore.getInitialState(), true);
  useSessionStore.setState(useSessionStore.getInitialState(), true);
  useActivityStore.setState(useActivityStore.getInitialState(), true);
  seed([workspace("w1", "/work/app"), workspace("w2", "/work/other")]);
});

afterEach(() => {
  cleanup();
  removeFakeBridge();
  sessionStorage.clear();
});

describe("the review drawer", () => {
  it("previews the first top-level file of a folder outside git, without review mode", async () => {
    const calls = installFakeBridge({
      project_status: () => status("/work/app", [], false),
      project_file_tree: () => tree,
      project_read_file: (args) => `text of ${args.relativePath}`,
    });
    render(<ReviewPanel isOpen />);
    await viewerShows("|text of README.md");
    expect((await viewer()).dataset.mode).toBe("preview");
    screen.getByText("File preview");
    screen.getByText("3 preview files");
    expect(screen.queryByRole("button", { name: "Review changes" })).toBeNull();
    expect(commands(calls, "project_read_file").map((call) => call.args)).toEqual([
      { rootPath: "/work/app", relativePath: "README.md" },
    ]);
  });

  it("shows a clean repository with zero sums and no viewer", async () => {
    installFakeBridge({ project_status: () => status("/work/app", []), project_file_tree: () => tree });
    render(<ReviewPanel isOpen />);
    await screen.findByText("Working tree clean.");
    screen.getByText("No changes");
    screen.getByText("This git repository has a clean working tree.");
    screen.getByText("+0");
    screen.getByText("-0");
  });

  it("diffs the first change with its committed text and names each change", async () => {
    const files = [
      change("src/app.ts", "M"),
      change("notes.txt", "??"),
      change("gone.ts", "D"),
      change("lib/new-name.ts", "R", { oldPath: "lib/old-name.ts" }),
      change("added.ts", "A"),
      change("both.ts", ""),
    ];
    const calls = installFakeBridge({
      project_status: () => status("/work/app", files),
      project_file_tree: () => tree,
      project_file_pair: (args) => textPair(args.relativePath as string, "old", "new"),
    });
    render(<ReviewPanel isOpen />);
    await viewerShows("old|new");
    expect((await viewer()).dataset.language).toBe("typescript");
    const rows = screen.getAllByRole("button").filter((row) => row.textContent?.match(/\+2-1$/));
    expect(rows.map((row) => row.firstElementChild?.textContent)).toEqual(["M", "U", "D", "R", "A", "M"]);
    expect(rows[3].textContent).toContain("lib/old-name.ts -> lib/new-name.ts");
    expect(rows[0].textContent).toBe("Mapp.tssrc+2-1");

    const labels: string[] = [];
    for (const row of rows) {
      fireEvent.click(row);
      labels.push(screen.getByText(/^(new|deleted|renamed|added|modified)$/).textContent!);
    }
    expect(labels).toEqual(["modified", "new", "deleted", "renamed", "added", "modified"]);
    await waitFor(() => expect(commands(calls, "project_file_pair").at(-1)?.args.relativePath).toBe("both.ts"));
    expect(commands(calls, "project_file_pair").find((call) => call.args.relativePath === "lib/new-name.ts")?.args)
      .toEqual({ rootPath: "/work/app", relativePath: "lib/new-name.ts", oldRelativePath: "lib/old-name.ts" });
  });

  it("shows the path to choose when the active terminal of a multi-source workspace has none", async () => {
    seed([workspace("w3", undefined, true)], [{ id: "s1", workspaceId: "w3", title: "T", createdAt: "" }]);
    installFakeBridge();
    render(<ReviewPanel isOpen />);
    screen.getByText("No source path");
    screen.getByText("Choose a source path for the active terminal.");
  });

  it.each([
    ["an error object's message", () => new Error("bad answer"), "bad answer"],
    ["the fixed text for a backend refusal", () => "Project path is not a directory", "Failed to load project"],
  ])("shows %s when the project cannot be loaded", async (_name, failure, shown) => {
    installFakeBridge({
      project_status: () => {
        throw failure();
      },
      project_file_tree: () => tree,
    });
    render(<ReviewPanel isOpen />);
    await screen.findByText("Could not load project");
    screen.getByText(shown);
  });

  it("drops a file's answer that arrives after another file was selected", async () => {
    const slow = deferred<string>();
    installFakeBridge({
      project_status: () => status("/work/app", [], false),
      project_file_tree: () => tree,
      project_read_file: (args) => (args.relativePath === "src/app.ts" ? slow.promise : `text of ${args.relativePath}`),
    });
    render(<ReviewPanel isOpen />);
    await viewer();
    fireEvent.click(button("src"));
    fireEvent.click(button("app.ts"));
    fireEvent.click(button("util.ts"));
    await viewerShows("|text of src/util.ts");
    await act(async () => slow.answer("late text"));
    await viewerShows("|text of src/util.ts");
    expect(screen.queryByText("Loading file...")).toBeNull();
  });

  it("applies only the newest project load after a switch of workspace", async () => {
    const first = deferred<ProjectStatus>();
    installFakeBridge({
      project_status: (args) => (args.rootPath === "/work/app" ? first.promise : status("/work/other", [], false)),
      project_file_tree: (args) => (args.rootPath === "/work/app" ? tree : [file("other.md")]),
      project_read_file: (args) => `${args.rootPath}/${args.relativePath}`,
    });
    render(<ReviewPanel isOpen />);
    act(() => useWorkspaceStore.setState({ activeWorkspaceId: "w2" }));
    await viewerShows("|/work/other/other.md");
    await act(async () => first.answer(status("/work/app", [change("src/app.ts", "M")])));
    await viewerShows("|/work/other/other.md");
    screen.getByText("1 preview file");
  });

  it("gives a newly chosen change a viewer of its own and keeps the one shown through a Refresh", async () => {
    let reload: ReturnType<typeof deferred<ProjectStatus>> | null = null;
    const files = [change("a.ts", "M"), change("b.ts", "M")];
    installFakeBridge({
      project_status: () => reload?.promise ?? status("/work/app", files),
      project_file_tree: () => tree,
      project_file_pair: (args) => textPair(args.relativePath as string, `old ${args.relativePath}`, "new"),
    });
    render(<ReviewPanel isOpen />);
    await viewerShows("old a.ts|new");
    const shown = screen.getByTestId("viewer");

    reload = deferred<ProjectStatus>();
    fireEvent.click(button("Refresh review"));
    expect(screen.queryByText("Loading project")).toBeNull();
    expect(screen.getByTestId("viewer")).toBe(shown);
    await act(async () => reload!.answer(status("/work/app", files)));
    await waitFor(() => expect(screen.queryByText("Loading file...")).toBeNull());
    expect(screen.getByTestId("viewer")).toBe(shown);

    fireEvent.click(screen.getByText("b.ts"));
    await viewerShows("old b.ts|new");
    expect(screen.getByTestId("viewer")).not.toBe(shown);
  });

  it("shows an unreadable file's failure in the viewer's place and keeps the tree usable", async () => {
    installFakeBridge({
      project_status: () => status("/work/app", [], false),
      project_file_tree: () => tree,
      project_read_file: (args) => {
        if (args.relativePath === "README.md") throw "Selected path is not a file";
        return `text of ${args.relativePath}`;
      },
    });
    render(<ReviewPanel isOpen />);
    await screen.findByText("Failed to load file");
    screen.getByText("Could not load project");
    fireEvent.click(button("src"));
    fireEvent.click(button("app.ts"));
    await viewerShows("|text of src/app.ts");
  });
});

describe("the drawer's long lists", () => {
  // Build output in a download: more files than a window can hold rows.
  const built = Array.from({ length: 1000 }, (_, index) => `dist/chunk-${String(index).padStart(4, "0")}.js`);
  const rowsOf = () => screen.queryAllByRole("button", { name: /chunk-\d{4}\.js/ });

  // jsdom lays nothing out: the lists are given a height, and scrolled by hand.
  beforeEach(() => vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockReturnValue(440));
  afterEach(() => vi.restoreAllMocks());

  it.each([
    {
      list: "the changes of review mode",
      bridge: () => ({
        project_status: () => status("/work/app", built.map((path) => change(path, "??"))),
        project_file_tree: () => tree,
        project_file_pair: () => ({ path: "", oldContent: "", newContent: "" }),
      }),
      filter: null,
    },
    {
      list: "the tree of files mode under a filter",
      bridge: () => ({
        project_status: () => status("/work/app", [], false),
        project_file_tree: () => built.map(file),
        project_read_file: () => "",
      }),
      filter: "CHUNK",
    },
  ])("mounts only the rows in view of $list, and reaches the last by scrolling", async ({ bridge, filter }) => {
    installFakeBridge(bridge());
    render(<ReviewPanel isOpen />);
    await waitFor(() => expect(screen.queryByText("Loading project")).toBeNull());
    if (filter !== null) fireEvent.change(screen.getByPlaceholderText("Filter files..."), { target: { value: filter } });
    const first = await screen.findByRole("button", { name: /chunk-0000\.js/ });
    expect(rowsOf().length).toBeLessThan(50);

    const list = first.closest(".overflow-y-auto")!;
    list.scrollTop = parseInt((list.firstElementChild as HTMLElement).style.height, 10);
    fireEvent.scroll(list);
    fireEvent.click(screen.getByRole("button", { name: /chunk-0999\.js/ }));
    expect(rowsOf().length).toBeLessThan(50);
    await waitFor(() => expect(screen.getByText("dist/chunk-0999.js", { selector: ".sr-only" })).toBeTruthy());
  });
});

describe("file-navigation requests", () => {
  function request(rootPath: string, relativePath: string) {
    act(() => useActivityStore.getState().requestFileNavigation({ workspaceId: "w1", rootPath, relativePath }));
  }

  it.each([
    ["a file of the tree", "src/app.ts"],
    ["a file the tree leaves out", "deep/beyond/the/limit.ts"],
  ])("opens the closed drawer in files mode on %s, filtered to it, and clears the request", async (_name, path) => {
    const calls = installFakeBridge({
      project_status: () => status("/work/app", [change("src/util.ts", "M")]),
      project_file_tree: () => tree,
      project_read_file: (args) => `text of ${args.relativePath}`,
    });
    const onOpenChange = vi.fn();
    const { rerender } = render(<ReviewPanel isOpen={false} onOpenChange={onOpenChange} />);
    expect(calls).toEqual([]);
    request("/work/app", path);
    expect(onOpenChange).toHaveBeenCalledWith(true);
    rerender(<ReviewPanel isOpen onOpenChange={onOpenChange} />);
    await viewerShows(`|text of ${path}`);
    expect((screen.getByPlaceholderText("Filter files...") as HTMLInputElement).value).toBe(path);
    expect(useActivityStore.getState().fileNavigationRequest).toBeNull();
    expect(useActivityStore.getState().isReviewPanelOpen).toBe(true);
  });

  it("leaves a request for another folder pending and loads the active project as usual", async () => {
    installFakeBridge({
      project_status: () => status("/work/app", [change("src/util.ts", "M")]),
      project_file_tree: () => tree,
      project_file_pair: () => textPair("src/util.ts", "a", "b"),
    });
    render(<ReviewPanel />);
    request("/elsewhere", "src/app.ts");
    await viewerShows("a|b");
    expect(useActivityStore.getState().fileNavigationRequest?.relativePath).toBe("src/app.ts");
  });

  it("keeps a request pending when the load that took it is superseded", async () => {
    const first = deferred<ProjectStatus>();
    installFakeBridge({
      project_status: (args) => (args.rootPath === "/work/other" ? first.promise : status("/work/app", [], false)),
      project_file_tree: () => tree,
      project_read_file: (args) => `${args.rootPath}/${args.relativePath}`,
    });
    seed([workspace("w2", "/work/other"), workspace("w1", "/work/app")]);
    render(<ReviewPanel />);
    request("/work/other", "src/app.ts");
    act(() => useWorkspaceStore.setState({ activeWorkspaceId: "w1" }));
    await viewerShows("|/work/app/README.md");
    await act(async () => first.answer(status("/work/other", [], false)));
    await viewerShows("|/work/app/README.md");
    expect(useActivityStore.getState().fileNavigationRequest?.rootPath).toBe("/work/other");
  });
});

describe("the drawer's frame", () => {
  it("is inert while closed, reports its open state, and opens and closes through one setter", async () => {
    installFakeBridge({ project_status: () => status("/work/app", [], false), project_file_tree: () => [] });
    const { unmount } = render(<ReviewPanel />);
    const drawer = screen.getByRole("complementary", { hidden: true });
    expect(drawer.hasAttribute("inert")).toBe(true);
    act(() => useActivityStore.getState().requestFileNavigation({ workspaceId: "w1", rootPath: "/x", relativePath: "a" }));
    expect(drawer.hasAttribute("inert")).toBe(false);
    expect(useActivityStore.getState().isReviewPanelOpen).toBe(true);
    await screen.findByText("No previewable files");
    fireEvent.click(within(drawer).getByRole("button", { name: "Hide review panel" }));
    expect(drawer.hasAttribute("inert")).toBe(true);
    expect(useActivityStore.getState().isReviewPanelOpen).toBe(false);
    act(() => useActivityStore.getState().setReviewPanelOpen(true));
    unmount();
    expect(useActivityStore.getState().isReviewPanelOpen).toBe(false);
  });

  it("widens by a drag of its left edge and keeps that share of the window for the session, whatever its size", () => {
    installFakeBridge({ project_status: () => status("/work/app", [], false), project_file_tree: () => [] });
    window.innerWidth = 2000;
    render(<ReviewPanel isOpen />);
    const drawer = screen.getByRole("complementary");
    expect(drawer.style.width).toBe("1040px");
    const edge = screen.getByRole("separator", { name: "Resize review panel" });
    fireEvent.mouseDown(edge, { clientX: 1000 });
    expect(document.body.style.cursor).toBe("col-resize");
    fireEvent.mouseMove(document, { clientX: 900 });
    fireEvent.mouseUp(document);
    expect(drawer.style.width).toBe("1140px");
    expect(document.body.style.cursor).toBe("");
    expect(sessionStorage.getItem("kestrow-review-panel-width")).toBe("0.57");

    // A small window holds the drawer at what fits; a large one gives it its share back.
    for (const [windowWidth, width] of [[800, "720px"], [2560, "1459px"], [2000, "1140px"]] as const) {
      window.innerWidth = windowWidth;
      act(() => void window.dispatchEvent(new Event("resize")));
      expect(drawer.style.width).toBe(width);
    }
  });
});
