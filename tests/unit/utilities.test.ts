import { describe, expect, it, vi } from "vitest";
import { cn } from "@/lib/cn";
import { generateId } from "@/lib/id";
import { pathBasename, pathDirname, pathJoin } from "@/lib/paths";

describe("path helpers", () => {
  it.each([
    ["C:\\work\\app", "app"],
    ["/home/u/app/", "app"],
    ["app", "app"],
    ["/", "/"],
    ["", ""],
  ])("pathBasename(%j) is %j", (path, expected) => expect(pathBasename(path)).toBe(expected));

  it.each([
    ["C:\\work\\app", "C:\\work"],
    ["/home/u/app", "/home/u"],
    ["a/b/", "a/b"],
    ["app", ""],
    ["C:\\a/b", "C:/a"],
    ["\\\\server\\share\\dir", "\\server\\share"],
  ])("pathDirname(%j) is %j", (path, expected) => expect(pathDirname(path)).toBe(expected));

  it.each([
    ["C:\\work\\app", "openspec", "C:\\work\\app\\openspec"],
    ["/home/u/app/", "/openspec", "/home/u/app/openspec"],
    ["app", "openspec", "app/openspec"],
    ["C:\\a/b\\", "\\c", "C:\\a/b/c"],
  ])("pathJoin(%j, %j) is %j", (base, name, expected) => expect(pathJoin(base, name)).toBe(expected));
});

describe("cn", () => {
  it.each([
    [["px-2 py-1", "px-4"], "py-1 px-4"],
    [["a", false, "b"], "a b"],
    [["a", null, 0, "", undefined, ["b", ["c"]], { d: true, e: false }], "a b c d"],
    [["text-sm text-muted-foreground", "text-lg"], "text-muted-foreground text-lg"],
    [["hover:bg-accent", "hover:bg-primary bg-card"], "hover:bg-primary bg-card"],
  ])("cn(%j) is %j", (inputs, expected) => expect(cn(...inputs)).toBe(expected));
});

describe("generateId", () => {
  it("makes canonical version 4 UUIDs from the cryptographic source", () => {
    const random = vi.spyOn(crypto, "getRandomValues");
    const ids = Array.from({ length: 50 }, generateId);
    expect(random).toHaveBeenCalledTimes(50);
    for (const id of ids) expect(id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(new Set(ids).size).toBe(50);
    random.mockRestore();
  });
});

describe("nextWorkspaceColor", () => {
  it("rotates through the ten colours from the first, per loaded page", async () => {
    vi.resetModules();
    const { nextWorkspaceColor } = await import("@/lib/workspace-colors");
    expect(Array.from({ length: 12 }, nextWorkspaceColor)).toEqual([
      "#3b82f6",
      "#ef4444",
      "#22c55e",
      "#f59e0b",
      "#8b5cf6",
      "#ec4899",
      "#06b6d4",
      "#f97316",
      "#14b8a6",
      "#a855f7",
      "#3b82f6",
      "#ef4444",
    ]);

    vi.resetModules();
    const reloaded = await import("@/lib/workspace-colors");
    expect(reloaded.nextWorkspaceColor()).toBe("#3b82f6");
  });
});
