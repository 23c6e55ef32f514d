import type { BranchInfo, CommitInfo, WorktreeInfo } from "@/lib/git";
import type { FileChange } from "@/lib/project";

// The Git Lens panel's rules that need no screen: the commit filter, the branch cards of the Worktrees tab,
// the cherry-pick target and the zoom steps.

export type GitLensTab = "changes" | "history" | "worktrees" | "graph";
export type BranchScope = "all" | "current";

export function filterCommits(commits: CommitInfo[], query: string): CommitInfo[] {
  const needle = query.trim().toLowerCase();
  if (needle === "") return commits;
  return commits.filter((commit) =>
    [commit.subject, commit.authorName, commit.shortHash, commit.hash, ...commit.refs].some((text) =>
      text.toLowerCase().includes(needle),
    ),
  );
}

/** A remote branch's name without its remote: origin/feature is feature; a name without "/" stays whole. */
export function stripRemoteName(name: string): string {
  const slash = name.indexOf("/");
  return slash < 0 ? name : name.slice(slash + 1);
}

export interface BranchCard {
  branch: BranchInfo;
  title: string;
  worktree: WorktreeInfo | null;
}

/** Every local branch, and every remote one without a local branch of the same name, with its worktree. */
export function branchCards(branches: BranchInfo[], worktrees: WorktreeInfo[], currentBranch: string): BranchCard[] {
  const localNames = new Set(branches.filter((branch) => !branch.isRemote).map((branch) => branch.name));
  return branches
    .filter((branch) => !branch.isRemote || !localNames.has(stripRemoteName(branch.name)))
    .map((branch) => {
      const title = branch.isRemote ? stripRemoteName(branch.name) : branch.name;
      const worktree =
        worktrees.find((tree) => tree.branch === branch.name) ??
        (branch.isRemote ? worktrees.find((tree) => tree.branch === title) : undefined) ??
        (branch.name === currentBranch ? worktrees.find((tree) => tree.isCurrent) : undefined) ??
        null;
      return { branch, title, worktree };
    });
}

/** The first local branch that is not checked out, else the checked-out one, else none. */
export function defaultCherryPickTarget(localBranches: BranchInfo[]): string {
  return (localBranches.find((branch) => !branch.isCurrent) ?? localBranches.find((branch) => branch.isCurrent))?.name ?? "";
}

const MIN_ZOOM = 0.8;
const MAX_ZOOM = 1.5;

export function zoomOut(zoom: number): number {
  return Math.max(MIN_ZOOM, Math.round((zoom - 0.1) * 10) / 10);
}

export function zoomIn(zoom: number): number {
  return Math.min(MAX_ZOOM, Math.round((zoom + 0.1) * 10) / 10);
}

export function statusLetter(file: FileChange): string {
  if (file.isUntracked) return "U";
  return file.status.charAt(0) || "M";
}

export function fileBadge(file: FileChange): string {
  if (file.isUntracked) return "new";
  if (file.status.includes("D")) return "deleted";
  if (file.status.includes("R")) return "renamed";
  if (file.status.includes("A")) return "added";
  return "modified";
}
