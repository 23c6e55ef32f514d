import { execFileSync } from "node:child_process";
import { mkdirSync, realpathSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { useApp } from "./harness";

function git(cwd: string, ...args: string[]) {
  execFileSync("git", args, {
    cwd,
    env: { ...process.env, GIT_CONFIG_GLOBAL: "/dev/null", GIT_CONFIG_NOSYSTEM: "1" },
    stdio: "ignore",
  });
}

describe("project commands through the bridge", () => {
  const app = useApp();

  it("reads a repository's status from the page", async () => {
    const repo = join(app().home, "repo");
    mkdirSync(repo);
    git(repo, "init", "-q", "-b", "main");
    writeFileSync(join(repo, "tracked.txt"), "one\n");
    git(repo, "add", ".");
    git(repo, "-c", "user.name=E2E", "-c", "user.email=e2e@example.com", "commit", "-q", "-m", "first");
    writeFileSync(join(repo, "tracked.txt"), "one\ntwo\n");
    writeFileSync(join(repo, "new file.txt"), "x\n");

    const status = await app().invoke("project_status", { rootPath: repo });
    expect(status).toMatchObject({
      ok: true,
      value: {
        rootPath: realpathSync(repo),
        gitRoot: realpathSync(repo),
        isGitRepo: true,
        branch: "main",
        additions: 2,
        deletions: 0,
      },
    });
    const files = (status as { value: { files: { path: string; status: string }[] } }).value.files;
    expect(files.map((file) => file.path).sort()).toEqual(["new file.txt", "tracked.txt"]);

    expect(await app().invoke("project_status", { rootPath: join(repo, "tracked.txt") })).toEqual({
      ok: false,
      error: "Project path is not a directory",
      errorType: "string",
    });
  });
});
