import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { branchCards, defaultCherryPickTarget } from "@/components/git-lens/git-lens-model";
import { GitLensPanel } from "@/components/git-lens/git-lens-panel";
import { GitLensToolbar } from "@/components/git-lens/git-lens-toolbar";
import { answerSessionBusy } from "@/components/terminal/session-busy";
import { WorktreesView } from "@/components/git-lens/worktrees-view";
import type { Workspace } from "@/lib/documents/workspaces";
import type { BranchInfo } from "@/lib/git";
import { useSessionStore } from "@/stores/session-store";
import { useWorkspaceStore } from "@/stores/workspace-store";
import { installFakeBridge, removeFakeBridge } from "./support/fake-bridge";

function workspace(id: string, path: string): Workspace {
  const stamp = "2024-01-01T00:00:00.000Z";
  return { id, name: id, path, multiSource: false, color: "#ef4444", openspecInitRequested: false, createdAt: stamp, updatedAt: stamp };
}

function showWorkspace(id: string, path: string) {
  useWorkspaceStore.setState({ workspaces: [workspace(id, path)], activeWorkspaceId: id, isHydrated: true });
}

function summary(rootPath: string, branch: string | null = "main") {
  return {
    rootPath,
    gitRoot: rootPath,
    repoName: rootPath.slice(1),
    isGitRepo: true,
    branch,
    upstream: null,
    head: "abc1234",
    authorName: "Ann",
    ahead: 0,
    behind: 0,
    dirtyCount: 0,
  };
}

function branch(name: string, isCurrent = false, isRemote = false): BranchInfo {
  return { name, fullName: `refs/${isRemote ? "remotes" : "heads"}/${name}`, isCurrent, isRemote, upstream: null, head: "abc1234" };
}

const commit = {
  hash: "abc1234def",
  shortHash: "abc1234",
  parents: [],
  authorName: "Ann",
  authorEmail: "ann@example.com",
  relativeTime: "now",
  subject: "first",
  refs: [],
};

function status(rootPath: string, paths: string[] = []) {
  return {
    rootPath,
    gitRoot: rootPath,
    isGitRepo: true,
    branch: "main",
    upstream: null,
    files: paths.map((path) => ({ path, oldPath: null, status: "M", additions: 1, deletions: 0, isUntracked: true, isBinary: false })),
    additions: 0,
    deletions: 0,
  };
}

function deferred<T>() {
  let answer!: (value: T) => void;
  const promise = new Promise<T>((resolve) => (answer = resolve));
  return { promise, answer };
}

/** A repository at `root` with these branches, one commit and nothing changed, answered at once. */
function repositoryHandlers(overrides: Record<string, (args: Record<string, unknown>) => unknown> = {}) {
  return {
    git_lens_summary: (args: Record<string, unknown>) => summary(args.rootPath as string),
    git_lens_branches: () => [branch("main", true), branch("dev")],
    git_lens_worktrees: () => [],
    git_lens_commits: () => [commit],
    project_status: (args: Record<string, unknown>) => status(args.rootPath as string),
    git_lens_conflicted_files: () => [],
    ...overrides,
  };
}

/** The Worktrees tab on main with these branches, none of them opened, merged or rebased. */
function renderWorktrees(branches: BranchInfo[]) {
  render(
    <WorktreesView
      branches={branches}
      worktrees={[]}
      openingBranch={null}
      currentBranch="main"
      mergingBranch={null}
      rebasingBranch={null}
      onMerge={() => {}}
      onRebase={() => {}}
      onUse={() => {}}
    />,
  );
}

const branchSelect = () => screen.getByTitle("Switch branch") as HTMLSelectElement;
const optionLabels = () => [...branchSelect().options].map((option) => option.textContent);

beforeEach(() => {
  vi.stubGlobal(
    "ResizeObserver",
    class {
      observe() {}
      disconnect() {}
    },
  );
  useWorkspaceStore.setState(useWorkspaceStore.getInitialState(), true);
  useSessionStore.setState(useSessionStore.getInitialState(), true);
  showWorkspace("a", "/a");
});

afterEach(() => {
  cleanup();
  removeFakeBridge();
  vi.unstubAllGlobals();
});

describe("the Git Lens panel", () => {
  it("keeps the current root's answers when a load of the previous root answers late", async () => {
    const lateBranches = deferred<BranchInfo[]>();
    installFakeBridge(
      repositoryHandlers({
        git_lens_branches: (args) => (args.rootPath === "/a" ? lateBranches.promise : [branch("b-main", true)]),
      }),
    );
    render(<GitLensPanel isOpen onClose={() => {}} />);
    await waitFor(() => expect(screen.getByText("/a")).toBeTruthy());
    act(() => showWorkspace("b", "/b"));
    await waitFor(() => expect(optionLabels()).toEqual(["b-main"]));
    await act(async () => lateBranches.answer([branch("a-only", true)]));
    expect(optionLabels()).toEqual(["b-main"]);
  });

  it("lists the changes of a repository without commits under the load error", async () => {
    installFakeBridge(
      repositoryHandlers({
        git_lens_commits: () => {
          throw "fatal: your current branch 'main' does not have any commits yet";
        },
        project_status: (args) => status(args.rootPath as string, ["new.txt"]),
      }),
    );
    render(<GitLensPanel isOpen onClose={() => {}} />);
    await waitFor(() => expect(screen.getByRole("alert").textContent).toContain("Failed to load Git Lens"));
    fireEvent.click(screen.getByRole("tab", { name: "Changes" }));
    expect(screen.getByRole("button", { name: /new\.txt/ })).toBeTruthy();
    expect(screen.queryByText("Working tree clean")).toBeNull();
  });

  it.each(["Graph", "Changes"])("shows a project it cannot read as a failure on %s, not as empty", async (tab) => {
    installFakeBridge(
      repositoryHandlers({
        git_lens_summary: () => {
          throw "No such file or directory (os error 2)";
        },
      }),
    );
    render(<GitLensPanel isOpen onClose={() => {}} />);
    await waitFor(() => expect(screen.getByRole("alert").textContent).toContain("Failed to load Git Lens"));
    fireEvent.click(screen.getByRole("tab", { name: tab }));
    const outsideBanner = screen.getAllByText("Failed to load Git Lens").filter((text) => !text.closest("[role=alert]"));
    expect(outsideBanner).toHaveLength(1);
    expect(screen.queryByText(/No commits|Working tree clean|No branches/)).toBeNull();
  });

  it("shows a detached HEAD as a disabled choice, not as the first branch", async () => {
    installFakeBridge(
      repositoryHandlers({
        git_lens_summary: (args) => summary(args.rootPath as string, "abc1234"),
        git_lens_branches: () => [branch("main"), branch("dev")],
      }),
    );
    render(<GitLensPanel isOpen onClose={() => {}} />);
    await waitFor(() => expect(optionLabels()).toEqual(["abc1234", "main", "dev"]));
    expect(branchSelect().value).toBe("abc1234");
    expect(branchSelect().options[0].disabled).toBe(true);
  });

  it.each([
    { name: "stderr alone", answer: { success: true, stdout: "", stderr: "From /remote\n   abc..def main" }, text: "From /remote" },
    { name: "no output", answer: { success: true, stdout: "", stderr: "" }, text: "Git operation completed." },
  ])("shows a fetch with $name in a green banner", async ({ answer, text }) => {
    installFakeBridge(repositoryHandlers({ git_lens_fetch: () => answer }));
    render(<GitLensPanel isOpen onClose={() => {}} />);
    await waitFor(() => expect(optionLabels()).toEqual(["main", "dev"]));
    fireEvent.click(screen.getByRole("button", { name: "Fetch" }));
    await waitFor(() => expect(screen.getByRole("status").textContent).toContain(text));
  });

  it.each([
    {
      name: "git's conflict lines after the fetch's",
      stdout: "CONFLICT (content): Merge conflict in a.txt\nAutomatic merge failed; fix conflicts and then commit the result.",
      stderr: "From /remote\n   abc..def  main -> origin/main",
      text: "From /remote\n   abc..def  main -> origin/main\nCONFLICT (content): Merge conflict in a.txt\nAutomatic merge failed; fix conflicts and then commit the result.",
    },
    {
      name: "progress as the terminal leaves it",
      stdout: "",
      stderr: "Rebasing (1/2)\rRebasing (2/2)\r\x1b[K\x1b[31merror:\x1b[m could not apply 1a2b3c4... two",
      text: "error: could not apply 1a2b3c4... two",
    },
  ])("shows a failed pull's $name in a red banner", async ({ stdout, stderr, text }) => {
    installFakeBridge(repositoryHandlers({ git_lens_pull: () => ({ success: false, stdout, stderr }) }));
    render(<GitLensPanel isOpen onClose={() => {}} />);
    await waitFor(() => expect(optionLabels()).toEqual(["main", "dev"]));
    fireEvent.click(screen.getByRole("button", { name: "Pull" }));
    await waitFor(() => expect(screen.getByRole("alert").textContent).toBe(text));
  });

  it.each([
    { name: "is there", exists: true, error: null },
    { name: "was deleted", exists: false, error: "The worktree folder /a-dev no longer exists. Run \"git worktree prune\" to forget it, then open the branch again." },
  ])("moves the terminal to a worktree only when its folder $name", async ({ exists, error }) => {
    const worktree = { path: "/a-dev", branch: "dev", head: "abc1234", isCurrent: false, isBare: false, isDetached: false };
    const calls = installFakeBridge(repositoryHandlers({ git_lens_worktrees: () => [worktree], dir_exists: () => exists }));
    const onClose = vi.fn();
    render(<GitLensPanel isOpen onClose={onClose} />);
    await waitFor(() => expect(optionLabels()).toEqual(["main", "dev"]));
    fireEvent.click(screen.getByRole("tab", { name: "Worktrees" }));
    fireEvent.click(screen.getByRole("button", { name: "Use in terminal" }));
    await waitFor(() => expect(calls.some((call) => call.command === "dir_exists" && call.args.path === "/a-dev")).toBe(true));
    if (error === null) {
      await waitFor(() => expect(onClose).toHaveBeenCalled());
      expect(useSessionStore.getState().sessions.map((session) => session.sourcePath)).toEqual(["/a-dev"]);
    } else {
      await waitFor(() => expect(screen.getByRole("alert").textContent).toBe(error));
      expect(onClose).not.toHaveBeenCalled();
      expect(useSessionStore.getState().sessions).toEqual([]);
    }
  });

  it("closes the cherry-pick dialog and opens the resolver when the pick stops on conflicts", async () => {
    let conflicted: string[] = [];
    const calls = installFakeBridge(
      repositoryHandlers({
        git_lens_conflicted_files: () => conflicted,
        git_lens_cherry_pick: () => {
          conflicted = ["a.txt"];
          return { success: false, stdout: "", stderr: "CONFLICT (content): Merge conflict in a.txt" };
        },
      }),
    );
    render(<GitLensPanel isOpen onClose={() => {}} />);
    fireEvent.click(await screen.findByRole("button", { name: "Cherry-pick abc1234" }));
    const dialog = screen.getByRole("dialog", { name: "Cherry-pick commit" });
    expect((within(dialog).getByRole("combobox") as HTMLSelectElement).value).toBe("dev");
    fireEvent.click(within(dialog).getByRole("button", { name: "Cherry-pick" }));
    await waitFor(() => expect(screen.getByRole("dialog", { name: "Resolve Merge Conflicts" })).toBeTruthy());
    expect(screen.queryByRole("dialog", { name: "Cherry-pick commit" })).toBeNull();
    expect(calls.filter((call) => call.command === "git_lens_summary").length).toBeGreaterThan(1);
  });
});

describe("branch choices", () => {
  it.each([
    { name: "another local branch", branches: [branch("main", true), branch("dev")], target: "dev" },
    { name: "the current one alone", branches: [branch("main", true)], target: "main" },
    { name: "none", branches: [], target: "" },
  ])("picks onto $name by default", ({ branches, target }) => {
    expect(defaultCherryPickTarget(branches)).toBe(target);
  });

  it("gives a remote branch a card only without a local twin, and only the merge into the current branch", () => {
    const branches = [branch("main", true), branch("feature"), branch("origin/feature", false, true), branch("origin/topic", false, true)];
    expect(branchCards(branches, [], "main").map((card) => card.title)).toEqual(["main", "feature", "topic"]);
    renderWorktrees(branches);
    const cards = screen.getAllByTestId("branch-card");
    expect(within(cards[0]).queryByRole("button", { name: "Branch actions" })).toBeNull();
    fireEvent.click(within(cards[2]).getByRole("button", { name: "Branch actions" }));
    expect(within(cards[2]).getByText("remote")).toBeTruthy();
    expect(screen.getAllByRole("menuitem").map((item) => item.textContent)).toEqual(["Merge 'origin/topic' into 'main'"]);
  });
});

describe("the Worktrees tab", () => {
  // jsdom lays nothing out: the list is given a height, and scrolled by hand.
  beforeEach(() => vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockReturnValue(600));
  afterEach(() => vi.restoreAllMocks());

  it("mounts only the cards in view of 401 branches, and reaches the last by scrolling", () => {
    const names = Array.from({ length: 400 }, (_, index) => `feature/${String(index).padStart(4, "0")}`);
    renderWorktrees([branch("main", true), ...names.map((name) => branch(name))]);
    expect(screen.getAllByTestId("branch-card").length).toBeLessThan(60);
    const list = screen.getAllByTestId("branch-card")[0].closest(".overflow-y-auto")!;
    list.scrollTop = parseInt((list.firstElementChild as HTMLElement).style.height, 10);
    fireEvent.scroll(list);
    expect(screen.getByText("feature/0399").closest("[data-testid=branch-card]")).toBeTruthy();
    expect(screen.getAllByTestId("branch-card").length).toBeLessThan(60);
  });
});

describe("opening the panel", () => {
  afterEach(() => vi.useRealTimers());

  it("loads while the skeleton shows and draws the repository as the open delay ends", async () => {
    vi.useFakeTimers();
    const calls = installFakeBridge(repositoryHandlers());
    render(<GitLensPanel isOpen onClose={() => {}} />);
    await act(() => vi.advanceTimersByTimeAsync(179));
    expect(calls.map((call) => call.command).sort()).toEqual([
      "git_lens_branches",
      "git_lens_commits",
      "git_lens_conflicted_files",
      "git_lens_summary",
      "git_lens_worktrees",
      "project_status",
    ]);
    expect(screen.queryByRole("button", { name: "Cherry-pick abc1234" })).toBeNull();
    expect(optionLabels()).toEqual([]);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(screen.getByRole("button", { name: "Cherry-pick abc1234" })).toBeTruthy();
    expect(optionLabels()).toEqual(["main", "dev"]);
    expect(calls).toHaveLength(6);
  });

  // Each of them starts a few runs of git, so waiting for the summary before asking the rest would put all of
  // its runs before theirs.
  it("asks the other five beside the summary, not after it", async () => {
    const heldSummary = deferred<ReturnType<typeof summary>>();
    const calls = installFakeBridge(repositoryHandlers({ git_lens_summary: () => heldSummary.promise }));
    render(<GitLensPanel isOpen onClose={() => {}} />);
    await waitFor(() => expect(calls).toHaveLength(6));
    await act(async () => heldSummary.answer(summary("/a")));
    await waitFor(() => expect(optionLabels()).toEqual(["main", "dev"]));
    expect(calls).toHaveLength(6);
  });
});

describe("a busy terminal and a worktree", () => {
  // The question's "No" takes the focus as it mounts, over the panel; the page has no layout, so what shows at
  // a control's middle is taken to be the control itself.
  beforeEach(() => {
    document.elementFromPoint = () => document.activeElement;
  });
  afterEach(() => {
    delete (document as Partial<Document>).elementFromPoint;
  });

  const worktree = { path: "/a-dev", branch: "dev", head: "abc1234", isCurrent: false, isBare: false, isDetached: false };

  /** The workspace with `count` terminals, the first active and busy as `busy` says. */
  function terminals(count: number, busy: boolean) {
    const store = useSessionStore.getState();
    const ids = Array.from({ length: count }, () => store.addSession("a", "/a").id);
    store.setActiveSession(ids[0]);
    const withdraw = answerSessionBusy(async (sessionId) => busy && sessionId === ids[0]);
    return { ids, withdraw };
  }

  async function useDevWorktree(onClose = vi.fn()) {
    installFakeBridge(repositoryHandlers({ git_lens_worktrees: () => [worktree], dir_exists: () => true }));
    render(<GitLensPanel isOpen onClose={onClose} />);
    await waitFor(() => expect(optionLabels()).toEqual(["main", "dev"]));
    fireEvent.click(screen.getByRole("tab", { name: "Worktrees" }));
    fireEvent.click(screen.getByRole("button", { name: "Use in terminal" }));
    return onClose;
  }

  const sources = () => useSessionStore.getState().sessions.map((session) => session.sourcePath);
  const question = "End what runs in Terminal 1 and open it in /a-dev?";

  it("reuses an idle shell without asking", async () => {
    const { withdraw } = terminals(1, false);
    const onClose = await useDevWorktree();
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(sources()).toEqual(["/a-dev"]);
    expect(screen.queryByRole("dialog", { name: question })).toBeNull();
    withdraw();
  });

  it.each([
    { name: "No with room opens a new terminal", count: 1, answer: "No", after: ["/a", "/a-dev"], closes: true, stays: false },
    { name: "No without room changes nothing", count: 4, answer: "No", after: ["/a", "/a", "/a", "/a"], closes: false, stays: true },
    { name: "Yes moves the busy terminal", count: 1, answer: "Yes, end it", after: ["/a-dev"], closes: true, stays: true },
  ])("asks before it ends what runs: $name", async ({ count, answer, after, closes, stays }) => {
    const { ids, withdraw } = terminals(count, true);
    const onClose = await useDevWorktree();
    const dialog = await screen.findByRole("dialog", { name: question });
    expect(document.activeElement?.textContent).toBe("No");
    fireEvent.click(within(dialog).getByRole("button", { name: answer }));
    await waitFor(() => expect(screen.queryByRole("dialog", { name: question })).toBeNull());
    await waitFor(() => expect(sources()).toEqual(after));
    if (closes) await waitFor(() => expect(onClose).toHaveBeenCalled());
    else expect(onClose).not.toHaveBeenCalled();
    expect(useSessionStore.getState().activeSessionId === ids[0]).toBe(stays);
    withdraw();
  });
});

describe("small texts", () => {
  it.each([
    { commits: 1, branches: 1, texts: ["1 commit", "1 branch"] },
    { commits: 0, branches: 2, texts: ["0 commits", "2 branches"] },
  ])("counts $commits commits and $branches branches", ({ commits, branches, texts }) => {
    render(
      <GitLensToolbar
        branchScope="all"
        onBranchScope={() => {}}
        query=""
        onQuery={() => {}}
        zoom={1}
        onZoom={() => {}}
        isLoading={false}
        onRefresh={() => {}}
        commitCount={commits}
        branchCount={branches}
      />,
    );
    for (const text of texts) expect(screen.getByText(text)).toBeTruthy();
  });

  it("names the branch whose switch was refused", async () => {
    installFakeBridge(
      repositoryHandlers({
        git_lens_branches: () => [branch("main", true), branch("-dash")],
        git_lens_checkout_branch: () => {
          throw "Invalid branch name";
        },
      }),
    );
    render(<GitLensPanel isOpen onClose={() => {}} />);
    await waitFor(() => expect(optionLabels()).toEqual(["main", "-dash"]));
    fireEvent.change(branchSelect(), { target: { value: "-dash" } });
    await waitFor(() => expect(screen.getByRole("alert").textContent).toBe("Failed to switch branch to '-dash'"));
  });
});
