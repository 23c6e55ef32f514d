import { afterEach, expect, it } from "vitest";
import { runGitLensSync } from "@/lib/git";
import {
  getProjectFilePair,
  getProjectFileSnapshot,
  getProjectFileTree,
  getProjectStatus,
  readProjectFile,
} from "@/lib/project";
import exchanges from "./fixtures/backend-exchanges.json";
import { installFakeBridge, removeFakeBridge } from "./support/fake-bridge";

// Requests and replies captured from kestrow-invoke on a temporary repository: a project in its subfolder
// web/ holding a staged rename, a modified file and an untracked file with a blank and a non-ASCII letter in
// its name, and no remote; plus a folder outside git.

interface Exchange {
  cmd: string;
  args: Record<string, string | null>;
  value?: unknown;
  error?: string;
}

type Args = Exchange["args"];
const root = (args: Args) => args.rootPath as string;
const callers: Record<string, (args: Args) => Promise<unknown>> = {
  project_status: (args) => getProjectStatus(root(args)),
  project_file_tree: (args) => getProjectFileTree(root(args)),
  project_file_snapshot: (args) => getProjectFileSnapshot(root(args)),
  project_read_file: (args) => readProjectFile(root(args), args.relativePath as string),
  project_file_pair: (args) => getProjectFilePair(root(args), args.relativePath as string, args.oldRelativePath),
  git_lens_fetch: (args) => runGitLensSync(root(args), "fetch"),
  git_lens_pull: (args) => runGitLensSync(root(args), "pull"),
  git_lens_push: (args) => runGitLensSync(root(args), "push"),
};

afterEach(removeFakeBridge);

const cases = (exchanges as Exchange[]).map(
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
  else expect(await answer).toEqual(value);
  expect(calls).toStrictEqual([{ command, args }]);
});
