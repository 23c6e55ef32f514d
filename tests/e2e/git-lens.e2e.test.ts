import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { commitAll, git } from "./git";
import { useApp } from "./harness";

// The app's git commits as this person and reads no configuration of the machine's.
const identity = {
  GIT_CONFIG_GLOBAL: "/dev/null",
  GIT_CONFIG_NOSYSTEM: "1",
  GIT_AUTHOR_NAME: "E2E",
  GIT_AUTHOR_EMAIL: "e2e@example.com",
  GIT_COMMITTER_NAME: "E2E",
  GIT_COMMITTER_EMAIL: "e2e@example.com",
};

function gitOutput(cwd: string, ...args: string[]): string {
  return execFileSync("git", args, { cwd, env: { ...process.env, ...identity }, encoding: "utf8" });
}

describe("merge conflicts through the bridge", () => {
  const app = useApp({ env: identity });

  it("settles two conflicts, one written and one taken whole, and commits the merge", async () => {
    const repo = join(app().home, "repo");
    mkdirSync(repo);
    git(repo, "init", "-q", "-b", "main");
    writeFileSync(join(repo, "notes.txt"), "base\n");
    writeFileSync(join(repo, "config.txt"), "base\n");
    commitAll(repo, "first");
    git(repo, "switch", "-q", "-c", "feature");
    writeFileSync(join(repo, "notes.txt"), "theirs\n");
    writeFileSync(join(repo, "config.txt"), "their config\n");
    commitAll(repo, "feature");
    git(repo, "switch", "-q", "main");
    writeFileSync(join(repo, "notes.txt"), "ours\n");
    writeFileSync(join(repo, "config.txt"), "our config\n");
    commitAll(repo, "main");

    const merge = await app().invoke("git_lens_merge_branch", {
      rootPath: repo,
      fromBranch: "feature",
      toBranch: "main",
    });
    expect(merge).toMatchObject({ ok: true, value: { success: false } });
    expect(await app().invoke("git_lens_conflicted_files", { rootPath: repo })).toEqual({
      ok: true,
      value: ["config.txt", "notes.txt"],
    });
    expect(await app().invoke("git_lens_file_stages", { rootPath: repo, filePath: "notes.txt" })).toEqual({
      ok: true,
      value: {
        base: "base\n",
        ours: "ours\n",
        theirs: "theirs\n",
        merged: "<<<<<<< HEAD\nours\n=======\ntheirs\n>>>>>>> feature\n",
        format: "text",
      },
    });

    const settled = [
      await app().invoke("git_lens_resolve_conflict", { rootPath: repo, filePath: "notes.txt", content: "both\n" }),
      await app().invoke("git_lens_accept_version", { rootPath: repo, filePath: "config.txt", stage: 3 }),
    ];
    expect(settled).toEqual([
      { ok: true, value: null },
      { ok: true, value: null },
    ]);
    expect(await app().invoke("git_lens_conflicted_files", { rootPath: repo })).toEqual({ ok: true, value: [] });

    const committed = await app().invoke("git_lens_commit_merge", { rootPath: repo });
    expect(committed).toMatchObject({ ok: true, value: { success: true } });
    const parents = gitOutput(repo, "log", "-1", "--format=%P").trim().split(" ");
    expect(parents).toEqual([
      gitOutput(repo, "rev-parse", "HEAD^1").trim(),
      gitOutput(repo, "rev-parse", "feature").trim(),
    ]);
    expect(readFileSync(join(repo, "notes.txt"), "utf8")).toBe("both\n");
    expect(readFileSync(join(repo, "config.txt"), "utf8")).toBe("their config\n");

    const history = (await app().invoke("git_lens_commits", { rootPath: repo, allBranches: false, limit: null })) as {
      value: { parents: string[]; subject: string }[];
    };
    expect(history.value[0]).toMatchObject({ parents, subject: "Merge branch 'feature'" });
  });
});
