import { mkdirSync, realpathSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { commitAll, git } from "./git";
import { useApp } from "./harness";

describe("project commands through the bridge", () => {
  const app = useApp();

  it("reads a repository's status from the page", async () => {
    const repo = join(app().home, "repo");
    mkdirSync(repo);
    git(repo, "init", "-q", "-b", "main");
    writeFileSync(join(repo, "tracked.txt"), "one\n");
    commitAll(repo, "first");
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
