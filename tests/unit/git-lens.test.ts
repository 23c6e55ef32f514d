import { afterEach, describe, expect, it, vi } from "vitest";
import { ZodError } from "zod";
import {
  acceptConflictVersion,
  checkoutGitLensBranch,
  cherryPickGitLensCommit,
  commitMerge,
  ensureGitLensWorktree,
  getConflictFileStages,
  getConflictOperation,
  getConflictedFiles,
  getGitLensBranches,
  getGitLensCommits,
  getGitLensSummary,
  getGitLensWorktrees,
  mergeGitLensBranch,
  rebaseGitLensBranch,
  resolveConflictFile,
} from "@/lib/git";
import { installFakeBridge, removeFakeBridge } from "./support/fake-bridge";

const summary = {
  rootPath: "/work/app",
  gitRoot: "/work/app",
  repoName: "app",
  isGitRepo: true,
  branch: "main",
  upstream: "origin/main",
  head: "abc1234",
  authorName: "Ann",
  ahead: 2,
  behind: 1,
  dirtyCount: 3,
};
const branch = {
  name: "main",
  fullName: "refs/heads/main",
  isCurrent: true,
  isRemote: false,
  upstream: null,
  head: "abc1234",
};
const commit = {
  hash: "abc1234def",
  shortHash: "abc1234",
  parents: ["0123456789"],
  authorName: "Ann",
  authorEmail: "ann@example.com",
  relativeTime: "2 days ago",
  subject: "fix",
  refs: ["HEAD -> main"],
};
const worktree = {
  path: "/work/app-x",
  branch: "x",
  head: "abc1234",
  isCurrent: false,
  isBare: false,
  isDetached: false,
};
const stages = { base: "b\n", ours: null, theirs: "t\n", merged: "m\n", format: "text" };
const result = { success: true, stdout: "done", stderr: "" };
const desktopOnly = { success: false, stdout: "", stderr: expect.stringContaining("desktop app") };

// Each wrapper: how it is called, what it sends, a reply it accepts, one it refuses, and what it answers in a
// plain browser (an Error for the one that has no neutral answer).
const wrappers = [
  {
    call: () => getGitLensSummary("/work/app/"),
    command: "git_lens_summary",
    args: { rootPath: "/work/app/" },
    reply: summary,
    refused: { ...summary, ahead: "2" },
    browser: {
      rootPath: "/work/app/",
      gitRoot: null,
      repoName: "app",
      isGitRepo: false,
      branch: null,
      upstream: null,
      head: null,
      authorName: null,
      ahead: 0,
      behind: 0,
      dirtyCount: 0,
    },
  },
  {
    call: () => getGitLensBranches("/r"),
    command: "git_lens_branches",
    args: { rootPath: "/r" },
    reply: [branch],
    refused: [{ ...branch, upstream: undefined }],
    browser: [],
  },
  {
    call: () => getGitLensCommits("/r", true),
    command: "git_lens_commits",
    args: { rootPath: "/r", allBranches: true, limit: 120 },
    reply: [commit],
    refused: [{ ...commit, parents: "0123456789" }],
    browser: [],
  },
  {
    call: () => getGitLensCommits("/r", false, 30),
    command: "git_lens_commits",
    args: { rootPath: "/r", allBranches: false, limit: 30 },
    reply: [],
    refused: null,
    browser: [],
  },
  {
    call: () => getGitLensWorktrees("/r"),
    command: "git_lens_worktrees",
    args: { rootPath: "/r" },
    reply: [worktree],
    refused: [{ ...worktree, isBare: undefined }],
    browser: [],
  },
  {
    call: () => ensureGitLensWorktree("/r", "origin/x", true),
    command: "git_lens_ensure_worktree",
    args: { rootPath: "/r", branchName: "origin/x", isRemote: true },
    reply: worktree,
    refused: { ...worktree, path: null },
    browser: new Error("Git worktrees need the desktop app"),
  },
  {
    call: () => checkoutGitLensBranch("/r", "origin/x", true),
    command: "git_lens_checkout_branch",
    args: { rootPath: "/r", branchName: "origin/x", isRemote: true },
    reply: result,
    refused: { success: true, stdout: "" },
    browser: desktopOnly,
  },
  {
    call: () => cherryPickGitLensCommit("/r", "abc1234", "main"),
    command: "git_lens_cherry_pick",
    args: { rootPath: "/r", commitHash: "abc1234", targetBranch: "main" },
    reply: result,
    refused: null,
    browser: desktopOnly,
  },
  {
    call: () => mergeGitLensBranch("/r", "feature", "main"),
    command: "git_lens_merge_branch",
    args: { rootPath: "/r", fromBranch: "feature", toBranch: "main" },
    reply: result,
    refused: { ...result, success: 0 },
    browser: desktopOnly,
  },
  {
    call: () => rebaseGitLensBranch("/r", "main", "feature"),
    command: "git_lens_rebase_branch",
    args: { rootPath: "/r", upstreamBranch: "main", branchToRebase: "feature" },
    reply: result,
    refused: null,
    browser: desktopOnly,
  },
  {
    call: () => getConflictedFiles("/r"),
    command: "git_lens_conflicted_files",
    args: { rootPath: "/r" },
    reply: ["sub/a.txt", " spaced "],
    refused: [1],
    browser: [],
  },
  {
    call: () => getConflictFileStages("/r", "sub/a.txt"),
    command: "git_lens_file_stages",
    args: { rootPath: "/r", filePath: "sub/a.txt" },
    reply: stages,
    refused: { ...stages, merged: null },
    browser: { base: null, ours: null, theirs: null, merged: "", format: "text" },
  },
  {
    call: () => getConflictOperation("/r"),
    command: "git_lens_in_progress",
    args: { rootPath: "/r" },
    reply: "rebase",
    refused: "bisect",
    browser: "none",
  },
  {
    call: () => acceptConflictVersion("/r", "-A", 3),
    command: "git_lens_accept_version",
    args: { rootPath: "/r", filePath: "-A", stage: 3 },
    reply: null,
    refused: null,
    browser: undefined,
  },
  {
    call: () => resolveConflictFile("/r", "sub/a.txt", ""),
    command: "git_lens_resolve_conflict",
    args: { rootPath: "/r", filePath: "sub/a.txt", content: "" },
    reply: null,
    refused: null,
    browser: undefined,
  },
  {
    call: () => commitMerge("/r"),
    command: "git_lens_commit_merge",
    args: { rootPath: "/r" },
    reply: result,
    refused: { stdout: "", stderr: "" },
    browser: desktopOnly,
  },
];

afterEach(removeFakeBridge);

const cases = wrappers.map((wrapper) => [wrapper.command, wrapper] as const);

describe("in the desktop app", () => {
  it.each(cases)("%s sends exactly its arguments and answers the reply", async (_command, wrapper) => {
    const calls = installFakeBridge({ [wrapper.command]: () => wrapper.reply });
    const answer = await wrapper.call();
    expect(calls).toStrictEqual([{ command: wrapper.command, args: wrapper.args }]);
    if (wrapper.browser !== undefined) expect(answer).toEqual(wrapper.reply);
  });

  it.each(cases.filter(([, wrapper]) => wrapper.refused !== null))(
    "%s rejects a reply of the wrong shape",
    async (_command, wrapper) => {
      installFakeBridge({ [wrapper.command]: () => wrapper.refused });
      await expect(wrapper.call()).rejects.toBeInstanceOf(ZodError);
    },
  );

  it.each(cases)("%s passes a refusal on as the backend's plain string", async (_command, wrapper) => {
    installFakeBridge({
      [wrapper.command]: () => {
        throw "Project is not a git repository";
      },
    });
    await expect(wrapper.call()).rejects.toBe("Project is not a git repository");
  });

  it("drops keys a record does not know", async () => {
    installFakeBridge({ git_lens_branches: () => [{ ...branch, ahead: 4 }] });
    expect(await getGitLensBranches("/r")).toEqual([branch]);
  });
});

describe("in a plain browser", () => {
  it.each(cases)("%s answers without calling anything", async (_command, wrapper) => {
    const invoke = vi.fn(async () => null);
    window.__KESTROW_INTERNALS__ = { invoke };
    if (wrapper.browser instanceof Error) await expect(wrapper.call()).rejects.toEqual(wrapper.browser);
    else expect(await wrapper.call()).toEqual(wrapper.browser);
    expect(invoke).not.toHaveBeenCalled();
  });

  it.each([
    ["C:/work/app", "app"],
    ["/", "Repository"],
    ["", "Repository"],
  ])("names the folder of %j %j", async (rootPath, repoName) => {
    expect((await getGitLensSummary(rootPath)).repoName).toBe(repoName);
  });
});
