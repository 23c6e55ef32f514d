import { afterEach, describe, expect, it, vi } from "vitest";
import { ZodError } from "zod";
import {
  getProjectFilePair,
  getProjectFileSnapshot,
  getProjectFileTree,
  getProjectStatus,
  readProjectFile,
} from "@/lib/project";
import { installFakeBridge, removeFakeBridge } from "./support/fake-bridge";

const change = { path: "a.ts", oldPath: null, status: "M", additions: 1, deletions: 2, isUntracked: false, isBinary: false };
const status = {
  rootPath: "/r",
  gitRoot: "/r",
  isGitRepo: true,
  branch: "main",
  upstream: null,
  files: [change],
  additions: 1,
  deletions: 2,
};
const treeEntry = { path: "src", isDir: true, size: null };
const snapshotEntry = { path: "a.ts", size: 4, modifiedMs: 1700000000000 };
const pair = { path: "a.ts", oldContent: "old\n", newContent: "new\n", isBinary: false, oldSize: 4, newSize: 4 };

afterEach(removeFakeBridge);

describe("in the desktop app", () => {
  it.each([
    ["getProjectStatus", () => getProjectStatus("/r"), "project_status", { rootPath: "/r" }],
    ["getProjectFileTree", () => getProjectFileTree("/r"), "project_file_tree", { rootPath: "/r" }],
    ["getProjectFileSnapshot", () => getProjectFileSnapshot("/r"), "project_file_snapshot", { rootPath: "/r" }],
    [
      "readProjectFile",
      () => readProjectFile("/r", "src/a.ts"),
      "project_read_file",
      { rootPath: "/r", relativePath: "src/a.ts" },
    ],
    [
      "getProjectFilePair without an old path",
      () => getProjectFilePair("/r", "b.ts"),
      "project_file_pair",
      { rootPath: "/r", relativePath: "b.ts", oldRelativePath: null },
    ],
    [
      "getProjectFilePair of a rename",
      () => getProjectFilePair("/r", "b.ts", "a.ts"),
      "project_file_pair",
      { rootPath: "/r", relativePath: "b.ts", oldRelativePath: "a.ts" },
    ],
  ])("%s sends exactly its argument keys", async (_wrapper, call, command, args) => {
    const calls = installFakeBridge();
    await call().catch(() => undefined);
    expect(calls).toStrictEqual([{ command, args }]);
  });

  it.each([
    ["a status without upstream", "project_status", () => getProjectStatus("/r"), { ...status, upstream: undefined }],
    ["a status with a count as text", "project_status", () => getProjectStatus("/r"), { ...status, additions: "1" }],
    [
      "a change without isUntracked",
      "project_status",
      () => getProjectStatus("/r"),
      { ...status, files: [{ ...change, isUntracked: undefined }] },
    ],
    [
      "a tree entry without size",
      "project_file_tree",
      () => getProjectFileTree("/r"),
      [{ path: "src", isDir: true }],
    ],
    [
      "a snapshot entry with a null time",
      "project_file_snapshot",
      () => getProjectFileSnapshot("/r"),
      [{ ...snapshotEntry, modifiedMs: null }],
    ],
    ["a snapshot that is no list", "project_file_snapshot", () => getProjectFileSnapshot("/r"), snapshotEntry],
    ["a file text that is no string", "project_read_file", () => readProjectFile("/r", "a.ts"), 12],
    [
      "a pair with a null new side",
      "project_file_pair",
      () => getProjectFilePair("/r", "a.ts"),
      { ...pair, newContent: null },
    ],
    ["a pair without isBinary", "project_file_pair", () => getProjectFilePair("/r", "a.ts"), { ...pair, isBinary: undefined }],
  ])("rejects %s", async (_case, command, call, answer) => {
    installFakeBridge({ [command]: () => answer });
    await expect(call()).rejects.toBeInstanceOf(ZodError);
  });

  it.each([
    [
      "status and each change",
      "project_status",
      () => getProjectStatus("/r"),
      { ...status, stash: 1, files: [{ ...change, score: 90 }] },
      status,
    ],
    ["tree entries", "project_file_tree", () => getProjectFileTree("/r"), [{ ...treeEntry, mode: 0o755 }], [treeEntry]],
    [
      "snapshot entries",
      "project_file_snapshot",
      () => getProjectFileSnapshot("/r"),
      [{ ...snapshotEntry, inode: 7 }],
      [snapshotEntry],
    ],
    ["a pair", "project_file_pair", () => getProjectFilePair("/r", "a.ts"), { ...pair, mode: 0o644 }, pair],
  ])("drops keys of %s that it does not know", async (_case, command, call, answer, expected) => {
    installFakeBridge({ [command]: () => answer });
    expect(await call()).toEqual(expected);
  });
});

describe("a long list", () => {
  const changes = Array.from({ length: 2500 }, (_, index) => ({ ...change, path: `dist/${index}.js`, score: index }));
  const entries = Array.from({ length: 2500 }, (_, index) => ({ path: `dist/${index}.js`, isDir: false, size: index }));

  // A task queued when the answer arrives runs before the list is checked whole: the window can draw and take
  // input between slices.
  it.each([
    ["a status's files", "project_status", () => getProjectStatus("/r"), { ...status, files: changes }],
    ["a tree", "project_file_tree", () => getProjectFileTree("/r"), entries],
  ])("lets other tasks run while %s is checked, and keeps every entry in order", async (_case, command, call, answer) => {
    let isChecked = false;
    let checkedBeforeTask: boolean | null = null;
    installFakeBridge({
      [command]: () => {
        setTimeout(() => (checkedBeforeTask = isChecked), 0);
        return answer;
      },
    });
    const value = await call();
    isChecked = true;
    expect(checkedBeforeTask).toBe(false);
    const list = Array.isArray(value) ? value : value.files;
    expect(list.map((item) => item.path)).toEqual(Array.from({ length: 2500 }, (_, index) => `dist/${index}.js`));
    expect(list.some((item) => "score" in item)).toBe(false);
  });

  it("names the first entry that does not match by its place in the whole list", async () => {
    const files = changes.map((item, index) => (index === 1700 ? { ...item, isBinary: "no" } : item));
    installFakeBridge({ project_status: () => ({ ...status, files }) });
    const failure = await getProjectStatus("/r").catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(ZodError);
    expect((failure as ZodError).issues.map((issue) => issue.path)).toEqual([["files", 1700, "isBinary"]]);
  });
});

describe("in a plain browser", () => {
  // The bridge's invoke is present but the shell's global API object is not, so any call would show here.
  function watchBridge() {
    const invoke = vi.fn(async () => null);
    window.__KESTROW_INTERNALS__ = { invoke };
    return invoke;
  }

  it("answers neutral values for the status, the tree and the snapshot without calling anything", async () => {
    const invoke = watchBridge();
    expect(await getProjectStatus("C:\\work\\app\\")).toEqual({
      rootPath: "C:\\work\\app\\",
      gitRoot: null,
      isGitRepo: false,
      branch: null,
      upstream: null,
      files: [],
      additions: 0,
      deletions: 0,
    });
    expect(await getProjectFileTree("/r")).toEqual([]);
    expect(await getProjectFileSnapshot("/r")).toEqual([]);
    expect(invoke).not.toHaveBeenCalled();
  });

  it("fails reading a file or a pair, with a plain string", async () => {
    await expect(readProjectFile("/r", "a.ts")).rejects.toBeTypeOf("string");
    await expect(getProjectFilePair("/r", "a.ts")).rejects.toBeTypeOf("string");
  });
});
