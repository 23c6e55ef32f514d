import { z } from "zod";
import { isDesktop } from "./bridge";
import { invokeCommand } from "./commands";
import { CommandResultSchema, type CommandResult } from "./command-result";

// The Git Lens commands: the repository's summary, branches, history and worktrees, the branch operations
// and the merge-conflict steps. Outside the desktop app the lookups answer neutral values, and the
// operations a failure that says why, without calling anything.

const desktopOnly = "Git operations need the desktop app";

function desktopOnlyResult(): CommandResult {
  return { success: false, stdout: "", stderr: desktopOnly };
}

export const GitSummarySchema = z.object({
  rootPath: z.string(),
  gitRoot: z.string().nullable(),
  repoName: z.string(),
  isGitRepo: z.boolean(),
  branch: z.string().nullable(),
  upstream: z.string().nullable(),
  head: z.string().nullable(),
  authorName: z.string().nullable(),
  ahead: z.number(),
  behind: z.number(),
  dirtyCount: z.number(),
});
export type GitSummary = z.infer<typeof GitSummarySchema>;

export const BranchInfoSchema = z.object({
  name: z.string(),
  fullName: z.string(),
  isCurrent: z.boolean(),
  isRemote: z.boolean(),
  upstream: z.string().nullable(),
  head: z.string(),
});
export type BranchInfo = z.infer<typeof BranchInfoSchema>;

export const CommitInfoSchema = z.object({
  hash: z.string(),
  shortHash: z.string(),
  parents: z.array(z.string()),
  authorName: z.string(),
  authorEmail: z.string(),
  relativeTime: z.string(),
  subject: z.string(),
  refs: z.array(z.string()),
});
export type CommitInfo = z.infer<typeof CommitInfoSchema>;

export const WorktreeInfoSchema = z.object({
  path: z.string(),
  branch: z.string().nullable(),
  head: z.string().nullable(),
  isCurrent: z.boolean(),
  isBare: z.boolean(),
  isDetached: z.boolean(),
});
export type WorktreeInfo = z.infer<typeof WorktreeInfoSchema>;

export const FileStagesSchema = z.object({
  base: z.string().nullable(),
  ours: z.string().nullable(),
  theirs: z.string().nullable(),
  merged: z.string(),
  /** Only a "text" file can be settled in the editor; the others carry no texts and take a side whole. */
  format: z.enum(["text", "binary", "not-utf8"]),
});
export type FileStages = z.infer<typeof FileStagesSchema>;

const syncCommands = {
  fetch: "git_lens_fetch",
  pull: "git_lens_pull",
  push: "git_lens_push",
} as const;

export type SyncOperation = keyof typeof syncCommands;

/** Fetches, pulls or pushes the project's repository. Rejects only when git cannot run there at all. */
export async function runGitLensSync(rootPath: string, operation: SyncOperation): Promise<CommandResult> {
  if (isDesktop()) return invokeCommand(syncCommands[operation], { rootPath }, CommandResultSchema);
  return desktopOnlyResult();
}

/** The name the repository's folder goes by in a plain browser: the last non-empty piece of the path. */
function folderName(rootPath: string): string {
  return (
    rootPath
      .split("/")
      .filter((piece) => piece !== "")
      .pop() ?? "Repository"
  );
}

export async function getGitLensSummary(rootPath: string): Promise<GitSummary> {
  if (isDesktop()) return invokeCommand("git_lens_summary", { rootPath }, GitSummarySchema);
  return {
    rootPath,
    gitRoot: null,
    repoName: folderName(rootPath),
    isGitRepo: false,
    branch: null,
    upstream: null,
    head: null,
    authorName: null,
    ahead: 0,
    behind: 0,
    dirtyCount: 0,
  };
}

/** The current branch first, then local before remote branches, each group by name. */
export async function getGitLensBranches(rootPath: string): Promise<BranchInfo[]> {
  if (isDesktop()) return invokeCommand("git_lens_branches", { rootPath }, z.array(BranchInfoSchema));
  return [];
}

/** The newest commits of HEAD, or of every branch, in topological order; the backend keeps `limit` within 1 to 500. */
export async function getGitLensCommits(
  rootPath: string,
  allBranches: boolean,
  limit: number | null = 120,
): Promise<CommitInfo[]> {
  if (isDesktop()) {
    return invokeCommand("git_lens_commits", { rootPath, allBranches, limit }, z.array(CommitInfoSchema));
  }
  return [];
}

export async function getGitLensWorktrees(rootPath: string): Promise<WorktreeInfo[]> {
  if (isDesktop()) return invokeCommand("git_lens_worktrees", { rootPath }, z.array(WorktreeInfoSchema));
  return [];
}

/**
 * The worktree holding `branchName`, created beside the repository when there is none. Outside the desktop
 * app it rejects with an Error, whose message a caller can show.
 */
export async function ensureGitLensWorktree(
  rootPath: string,
  branchName: string,
  isRemote: boolean,
): Promise<WorktreeInfo> {
  if (!isDesktop()) throw new Error("Git worktrees need the desktop app");
  return invokeCommand("git_lens_ensure_worktree", { rootPath, branchName, isRemote }, WorktreeInfoSchema);
}

/**
 * Whether a worktree's folder is still there: git goes on listing a worktree whose folder was deleted (as
 * prunable) until it is pruned.
 */
export function worktreeFolderExists(path: string): Promise<boolean> {
  return invokeCommand("dir_exists", { path }, z.boolean());
}

/** Switches to a local branch, or to a new local branch tracking a remote one such as origin/feature. */
export async function checkoutGitLensBranch(
  rootPath: string,
  branchName: string,
  isRemote: boolean,
): Promise<CommandResult> {
  if (!isDesktop()) return desktopOnlyResult();
  return invokeCommand("git_lens_checkout_branch", { rootPath, branchName, isRemote }, CommandResultSchema);
}

/** Picks a commit onto a local branch, which stays checked out. */
export async function cherryPickGitLensCommit(
  rootPath: string,
  commitHash: string,
  targetBranch: string,
): Promise<CommandResult> {
  if (!isDesktop()) return desktopOnlyResult();
  return invokeCommand("git_lens_cherry_pick", { rootPath, commitHash, targetBranch }, CommandResultSchema);
}

export async function mergeGitLensBranch(
  rootPath: string,
  fromBranch: string,
  toBranch: string,
): Promise<CommandResult> {
  if (!isDesktop()) return desktopOnlyResult();
  return invokeCommand("git_lens_merge_branch", { rootPath, fromBranch, toBranch }, CommandResultSchema);
}

export async function rebaseGitLensBranch(
  rootPath: string,
  upstreamBranch: string,
  branchToRebase: string,
): Promise<CommandResult> {
  if (!isDesktop()) return desktopOnlyResult();
  return invokeCommand(
    "git_lens_rebase_branch",
    { rootPath, upstreamBranch, branchToRebase },
    CommandResultSchema,
  );
}

/** Paths relative to the repository's top-level folder, as git lists them. */
export async function getConflictedFiles(rootPath: string): Promise<string[]> {
  if (isDesktop()) return invokeCommand("git_lens_conflicted_files", { rootPath }, z.array(z.string()));
  return [];
}

/** `filePath` is relative to the repository's top-level folder, as in the conflicted list. */
export async function getConflictFileStages(rootPath: string, filePath: string): Promise<FileStages> {
  if (isDesktop()) return invokeCommand("git_lens_file_stages", { rootPath, filePath }, FileStagesSchema);
  return { base: null, ours: null, theirs: null, merged: "", format: "text" };
}

/** What stopped on the conflicts, which decides what each side of a conflicted file holds. */
export const ConflictOperationSchema = z.enum(["none", "merge", "rebase", "cherry-pick", "revert"]);
export type ConflictOperation = z.infer<typeof ConflictOperationSchema>;

export async function getConflictOperation(rootPath: string): Promise<ConflictOperation> {
  if (isDesktop()) return invokeCommand("git_lens_in_progress", { rootPath }, ConflictOperationSchema);
  return "none";
}

/** Takes our side (2) or theirs (3) of a conflicted file whole and stages it. */
export async function acceptConflictVersion(rootPath: string, filePath: string, stage: 2 | 3): Promise<void> {
  if (isDesktop()) await invokeCommand("git_lens_accept_version", { rootPath, filePath, stage });
}

/** Writes the resolved text of a conflicted file and stages it. */
export async function resolveConflictFile(rootPath: string, filePath: string, content: string): Promise<void> {
  if (isDesktop()) await invokeCommand("git_lens_resolve_conflict", { rootPath, filePath, content });
}

/** Finishes the merge, pick or rebase once every conflict is settled. */
export async function commitMerge(rootPath: string): Promise<CommandResult> {
  if (!isDesktop()) return desktopOnlyResult();
  return invokeCommand("git_lens_commit_merge", { rootPath }, CommandResultSchema);
}
