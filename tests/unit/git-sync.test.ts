import { afterEach, describe, expect, it, vi } from "vitest";
import { ZodError } from "zod";
import { runGitLensSync, type SyncOperation } from "@/lib/git";
import { installFakeBridge, removeFakeBridge } from "./support/fake-bridge";

const result = { success: true, stdout: "", stderr: "Already up to date." };

afterEach(removeFakeBridge);

describe("in the desktop app", () => {
  it.each([
    ["fetch", "git_lens_fetch"],
    ["pull", "git_lens_pull"],
    ["push", "git_lens_push"],
  ] as const)("%s sends %s with only the root path", async (operation, command) => {
    const calls = installFakeBridge({ [command]: () => result });
    expect(await runGitLensSync("/r", operation)).toEqual(result);
    expect(calls).toStrictEqual([{ command, args: { rootPath: "/r" } }]);
  });

  it.each([
    ["without stderr", { success: false, stdout: "" }],
    ["with success as text", { ...result, success: "true" }],
    ["that is null", null],
  ])("rejects an answer %s", async (_case, answer) => {
    installFakeBridge({ git_lens_pull: () => answer });
    await expect(runGitLensSync("/r", "pull")).rejects.toBeInstanceOf(ZodError);
  });

  it("drops keys it does not know", async () => {
    installFakeBridge({ git_lens_push: () => ({ ...result, exitCode: 0 }) });
    expect(await runGitLensSync("/r", "push")).toEqual(result);
  });

  it("passes a refusal on as the backend's plain string", async () => {
    installFakeBridge({
      git_lens_fetch: () => {
        throw "Project is not a git repository";
      },
    });
    await expect(runGitLensSync("/r", "fetch")).rejects.toBe("Project is not a git repository");
  });
});

describe("in a plain browser", () => {
  it.each(["fetch", "pull", "push"] as SyncOperation[])(
    "%s answers a failure that says why, without calling anything",
    async (operation) => {
      const invoke = vi.fn(async () => null);
      window.__KESTROW_INTERNALS__ = { invoke };
      const answer = await runGitLensSync("/r", operation);
      expect(answer).toEqual({ success: false, stdout: "", stderr: expect.stringContaining("desktop app") });
      expect(invoke).not.toHaveBeenCalled();
    },
  );
});
