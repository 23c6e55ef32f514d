import { describe, expect, it } from "vitest";
import { branchLabel } from "@/components/sidebar/branch-label";
import { readSplitPercent, splitPercentAt } from "@/components/sidebar/split";
import { directoriesWithEntries, isRowVisible, rowPadding, treeIcon } from "@/components/sidebar/tree-rows";

describe("tree rows", () => {
  const expanded = new Set(["src", "src/lib", "docs/old"]);

  it.each([
    ["README.md", true],
    ["src", true],
    ["src/lib/deep/x.ts", false],
    ["src/lib/y.ts", true],
    // An expanded directory below a closed one stays hidden.
    ["docs/old/z.md", false],
    ["srcs/a.ts", false],
  ])("%s visible: %s", (path, visible) => expect(isRowVisible(path, expanded)).toBe(visible));

  it.each([
    ["a", 10],
    ["a/b", 24],
    ["a/b/c.txt", 38],
  ])("%s is padded %i px", (path, padding) => expect(rowPadding(path)).toBe(padding));

  it.each([
    [{ path: "assets.png", isDir: true }, "folder"],
    [{ path: "img/Logo.PNG", isDir: false }, "image"],
    [{ path: "a.jpeg", isDir: false }, "image"],
    [{ path: "favicon.ico", isDir: false }, "image"],
    [{ path: "icon.svg", isDir: false }, "image"],
    [{ path: "png", isDir: false }, "file"],
    [{ path: "notes.png.txt", isDir: false }, "file"],
  ])("%j shows the %s icon", (entry, icon) => expect(treeIcon(entry)).toBe(icon));

  it("finds the directories that hold an entry directly", () => {
    const tree = [
      { path: "empty", isDir: true, size: null },
      { path: "src", isDir: true, size: null },
      { path: "src/lib", isDir: true, size: null },
      { path: "src/lib/a.ts", isDir: false, size: 3 },
    ];
    expect([...directoriesWithEntries(tree)].sort()).toEqual(["src", "src/lib"]);
  });
});

describe("the split between the sections", () => {
  it.each([
    [null, 42],
    ["50", 50],
    ["10", 24],
    ["90", 72],
    ["abc", 42],
    ["60.9%", 60],
    ["", 42],
  ])("stored %j opens at %i %%", (stored, percent) => expect(readSplitPercent(stored)).toBe(percent));

  it.each([
    [150, 50],
    [100.4, 25],
    [110, 30],
    [40, 24],
    [900, 72],
  ])("a pointer at y %d sets %i %%", (y, percent) =>
    expect(splitPercentAt(y, { top: 50, height: 200 })).toBe(percent),
  );
});

describe("branch labels", () => {
  const context = { labels: new Map([["w1", "feature"]]), activeWorkspaceId: "w3", sourceBranch: "dev" };

  it.each([
    ["a path with its answer", { id: "w1", path: "/p" }, context, "feature"],
    ["a path still waiting", { id: "w2", path: "/q" }, context, "..."],
    ["no path, active", { id: "w3" }, context, "dev"],
    ["no path, active, no source branch", { id: "w3" }, { ...context, sourceBranch: null }, "multi"],
    ["no path, not active", { id: "w4" }, context, "multi"],
    ["an empty path counts as none", { id: "w1", path: "" }, context, "multi"],
  ])("%s: %s", (_case, workspace, labelContext, label) => expect(branchLabel(workspace, labelContext)).toBe(label));
});
