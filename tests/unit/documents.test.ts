import { describe, expect, it, vi } from "vitest";
import { normalizeActivitySettings, readActivityDocument } from "@/lib/documents/activity";
import { readHistoryDocument } from "@/lib/documents/history";
import { readTerminalsDocument } from "@/lib/documents/terminals";
import { readWorkspacesDocument } from "@/lib/documents/workspaces";

describe("reading the list documents", () => {
  const readers = [
    ["workspaces", readWorkspacesDocument],
    ["terminals", readTerminalsDocument],
    ["history", readHistoryDocument],
  ] as const;
  const listKey = { workspaces: "workspaces", terminals: "sessions", history: "entries" } as const;

  it.each(readers)("%s: an empty text is a document never written", (_name, read) => {
    expect(read("")).toBeNull();
  });

  it.each(readers)("%s: invalid JSON, a top-level null and a list key holding an object fail", (name, read) => {
    expect(() => read("{")).toThrow();
    expect(() => read("null")).toThrow();
    expect(() => read(JSON.stringify({ [listKey[name]]: { a: 1 } }))).toThrow();
  });

  it.each(readers)("%s: a missing or false-like list key gives an empty list", (name, read) => {
    for (const value of [undefined, null, false, 0, ""]) {
      expect(read(JSON.stringify({ [listKey[name]]: value }))).toMatchObject({ [listKey[name]]: [] });
    }
  });

  it("takes entries as stored and a false-like active id as null", () => {
    const sessions = [{ id: "s1", workspaceId: "w", title: "T", createdAt: "x", unknown: 1 }];
    expect(readTerminalsDocument(JSON.stringify({ sessions, activeSessionId: "" }))).toEqual({
      sessions,
      activeSessionId: null,
    });
    expect(readTerminalsDocument(JSON.stringify({ sessions: [], activeSessionId: "s9" }))?.activeSessionId).toBe("s9");
  });

  it("gives stored workspaces without a colour the page's rotation, in list order", async () => {
    vi.resetModules();
    const fresh = await import("@/lib/documents/workspaces");
    const document = fresh.readWorkspacesDocument(
      JSON.stringify({
        workspaces: [{ id: "a" }, { id: "b", color: "#123456" }, { id: "c", color: null }, { id: "d" }],
        activeWorkspaceId: "b",
      }),
    );
    expect(document?.workspaces.map((workspace) => workspace.color)).toEqual([
      "#3b82f6",
      "#123456",
      "#ef4444",
      "#22c55e",
    ]);
    expect(document?.activeWorkspaceId).toBe("b");
  });
});

describe("the activity document", () => {
  const defaults = { maxItems: 100, includeTerminalCompletions: true, includeFileChanges: true, markReadOnOpen: false };

  it.each([
    [7, 10],
    [10.5, 11],
    [900, 500],
    ["50", 100],
    [null, 100],
    [0, 10],
  ])("reads maxItems %j as %j", (maxItems, expected) => {
    expect(normalizeActivitySettings({ maxItems }).maxItems).toBe(expected);
  });

  it.each([
    ["not an object", [true], defaults],
    ["null flags", { includeFileChanges: null, markReadOnOpen: null }, defaults],
    [
      "flags kept as stored",
      { includeTerminalCompletions: 0, markReadOnOpen: "yes" },
      { ...defaults, includeTerminalCompletions: 0, markReadOnOpen: "yes" },
    ],
  ])("normalizes options that are %s", (_case, value, expected) => {
    expect(normalizeActivitySettings(value)).toEqual(expected);
  });

  it("cuts the stored items to maxItems, defaulting the options when they are missing", () => {
    const items = Array.from({ length: 250 }, (_, index) => ({ id: String(index), kind: "file-modified" }));
    expect(readActivityDocument(JSON.stringify({ items }))?.items).toHaveLength(100);
    const cut = readActivityDocument(JSON.stringify({ items, settings: { maxItems: 20 } }));
    expect(cut?.items).toEqual(items.slice(0, 20));
    expect(readActivityDocument(JSON.stringify({ items: "many" }))?.items).toEqual([]);
    expect(() => readActivityDocument("null")).toThrow();
  });
});
