import { afterEach, expect, it } from "vitest";
import {
  acceptConflictVersion,
  checkoutGitLensBranch,
  cherryPickGitLensCommit,
  commitMerge,
  ensureGitLensWorktree,
  getConflictFileStages,
  getConflictedFiles,
  getGitLensBranches,
  getGitLensCommits,
  getGitLensSummary,
  getGitLensWorktrees,
  mergeGitLensBranch,
  rebaseGitLensBranch,
  resolveConflictFile,
  runGitLensSync,
} from "@/lib/git";
import {
  getProjectFilePair,
  getProjectFileSnapshot,
  getProjectFileTree,
  getProjectStatus,
  readProjectFile,
} from "@/lib/project";
import exchanges from "./fixtures/backend-exchanges.json";
import { installFakeBridge, removeFakeBridge } from "./support/fake-bridge";

// Requests and replies captured from kestrow-invoke on temporary repositories: a project in its subfolder
// web/ holding a staged rename, a modified file and an untracked file with a blank and a non-ASCII letter in
// its name, and no remote; a project in the subfolder web/ of a repository with a remote, whose branch
// feature gets a worktree and is merged into main with two conflicts that are then settled and committed;
// plus a folder outside git.

interface Exchange {
  cmd: string;
  args: Record<string, unknown>;
  value?: unknown;
  error?: string;
}

type Args = Exchange["args"];
const root = (args: Args) => args.rootPath as string;
const text = (args: Args, key: string) => args[key] as string;
const callers: Record<string, (args: Args) => Promise<unknown>> = {
  project_status: (args) => getProjectStatus(root(args)),
  project_file_tree: (args) => getProjectFileTree(root(args)),
  project_file_snapshot: (args) => getProjectFileSnapshot(root(args)),
  project_read_file: (args) => readProjectFile(root(args), text(args, "relativePath")),
  project_file_pair: (args) =>
    getProjectFilePair(root(args), text(args, "relativePath"), args.oldRelativePath as string | null),
  git_lens_fetch: (args) => runGitLensSync(root(args), "fetch"),
  git_lens_pull: (args) => runGitLensSync(root(args), "pull"),
  git_lens_push: (args) => runGitLensSync(root(args), "push"),
  git_lens_summary: (args) => getGitLensSummary(root(args)),
  git_lens_branches: (args) => getGitLensBranches(root(args)),
  git_lens_commits: (args) => getGitLensCommits(root(args), args.allBranches as boolean, args.limit as number | null),
  git_lens_worktrees: (args) => getGitLensWorktrees(root(args)),
  git_lens_ensure_worktree: (args) =>
    ensureGitLensWorktree(root(args), text(args, "branchName"), args.isRemote as boolean),
  git_lens_checkout_branch: (args) =>
    checkoutGitLensBranch(root(args), text(args, "branchName"), args.isRemote as boolean),
  git_lens_cherry_pick: (args) =>
    cherryPickGitLensCommit(root(args), text(args, "commitHash"), text(args, "targetBranch")),
  git_lens_merge_branch: (args) => mergeGitLensBranch(root(args), text(args, "fromBranch"), text(args, "toBranch")),
  git_lens_rebase_branch: (args) =>
    rebaseGitLensBranch(root(args), text(args, "upstreamBranch"), text(args, "branchToRebase")),
  git_lens_conflicted_files: (args) => getConflictedFiles(root(args)),
  git_lens_file_stages: (args) => getConflictFileStages(root(args), text(args, "filePath")),
  git_lens_accept_version: (args) => acceptConflictVersion(root(args), text(args, "filePath"), args.stage as 2 | 3),
  git_lens_resolve_conflict: (args) => resolveConflictFile(root(args), text(args, "filePath"), text(args, "content")),
  git_lens_commit_merge: (args) => commitMerge(root(args)),
};

// The two settling wrappers resolve with nothing; the backend answers them null.
const resolvesNothing = new Set(["git_lens_accept_version", "git_lens_resolve_conflict"]);

afterEach(removeFakeBridge);

const cases = (exchanges as unknown as Exchange[]).map(
  (exchange) => [`${exchange.cmd} ${exchange.error ?? "answered"}`, exchange] as const,
);

it.each(cases)("%s: sends the request the backend took and reads its real reply whole", async (_case, exchange) => {
  const { cmd: command, args, value, error } = exchange;
  const calls = installFakeBridge({
    [command]: () => {
      if (error !== undefined) throw error;
      return value;
    },
  });
  const answer = callers[command](args);
  if (error !== undefined) await expect(answer).rejects.toBe(error);
  else expect(await answer).toEqual(resolvesNothing.has(command) ? undefined : value);
  expect(calls).toStrictEqual([{ command, args }]);
});
