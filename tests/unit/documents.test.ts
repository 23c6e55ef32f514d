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
    expect(read("")).toEqual({ document: null, complete: true });
  });

  it.each(readers)("%s: a missing or false-like list key gives an empty list", (name, read) => {
    for (const value of [undefined, null, false, 0, ""]) {
      expect(read(JSON.stringify({ [listKey[name]]: value }))).toEqual({
        document: expect.objectContaining({ [listKey[name]]: [] }),
        complete: true,
      });
    }
  });

  it("takes entries as stored, unknown keys included, and a false-like active id as null", () => {
    const sessions = [{ id: "s1", workspaceId: "w", title: "T", createdAt: "x", unknown: 1 }];
    expect(readTerminalsDocument(JSON.stringify({ sessions, activeSessionId: "" }))).toEqual({
      document: { sessions, activeSessionId: null },
      complete: true,
    });
    const active = readTerminalsDocument(JSON.stringify({ sessions: [], activeSessionId: "s9" }));
    expect(active.document?.activeSessionId).toBe("s9");
  });

  it("gives stored workspaces without a colour the page's rotation, in list order", async () => {
    vi.resetModules();
    const fresh = await import("@/lib/documents/workspaces");
    const named = (id: string, color?: string | null) => ({ id, name: id.toUpperCase(), color });
    const { document } = fresh.readWorkspacesDocument(
      JSON.stringify({
        workspaces: [named("a"), named("b", "#123456"), { id: "bad" }, named("c", null), named("d")],
        activeWorkspaceId: "b",
      }),
    );
    expect(document?.workspaces.map((workspace) => workspace.color)).toEqual([
      "#3b82f6",
      "#123456",
      "#ef4444",
      "#22c55e",
    ]);
    expect(document?.workspaces[0]).toEqual({
      id: "a",
      name: "A",
      multiSource: false,
      color: "#3b82f6",
      openspecInitRequested: false,
    });
    expect(document?.activeWorkspaceId).toBe("b");
  });
});

// One readable entry of each document, and the list key it is stored under.
const good = {
  workspaces: { key: "workspaces", entry: { id: "w1", name: "Site", path: "/p", color: "#123456" } },
  terminals: { key: "sessions", entry: { id: "s1", workspaceId: "w1", title: "Terminal 1" } },
  history: { key: "entries", entry: { id: "h1", workspaceId: "w1", command: "ls", output: "", timestamp: 1 } },
  activity: {
    key: "items",
    entry: { id: "a1", kind: "terminal-completed", workspaceId: "w1", workspaceName: "Site", read: false, createdAt: "t" },
  },
} as const;

const listReaders = {
  workspaces: readWorkspacesDocument,
  terminals: readTerminalsDocument,
  history: readHistoryDocument,
  activity: readActivityDocument,
};

type ListName = keyof typeof good;
const names = Object.keys(good) as ListName[];

// A field of each entry the views need, set to something of the wrong kind.
const wrongField: Record<ListName, Record<string, unknown>> = {
  workspaces: { name: { text: "Site" } },
  terminals: { title: { text: "Terminal 1" } },
  history: { workspaceId: 7 },
  activity: { workspaceName: null },
};

// An optional field holding the wrong kind of value.
const wrongOptional: Record<ListName, Record<string, unknown>> = {
  workspaces: { path: ["/p"] },
  terminals: { autoResume: "yes" },
  history: { timestamp: "yesterday" },
  activity: { exitCode: "0" },
};

describe("damaged documents", () => {
  const documentOf = (name: ListName, entries: unknown[]) => JSON.stringify({ [good[name].key]: entries });
  const read = (name: ListName, text: string) => {
    const { document, complete } = listReaders[name](text);
    return { entries: (document as Record<string, unknown> | null)?.[good[name].key], complete };
  };

  // Activity items that are not a list read as none, below.
  const whole = names.flatMap((name) => {
    const text = documentOf(name, [good[name].entry]);
    const rows: [ListName, string, string][] = [
      [name, "cut short", text.slice(0, -3)],
      [name, "not JSON", "workspaces: []"],
      [name, "a top-level null", "null"],
      [name, "a top-level list", `[${text}]`],
    ];
    if (name !== "activity") rows.push([name, "a list key holding an object", JSON.stringify({ [good[name].key]: {} })]);
    return rows;
  });
  it.each(whole)("%s %s cannot be read at all", (name, _case, text) => {
    expect(() => listReaders[name](text)).toThrow();
  });

  it("activity items that are not a list read as none, with the document incomplete", () => {
    expect(readActivityDocument(JSON.stringify({ items: "many" }))).toEqual({
      document: expect.objectContaining({ items: [] }),
      complete: false,
    });
  });

  const partial = names.flatMap((name) => {
    const entry = good[name].entry;
    return [
      [name, "a null entry", null],
      [name, "an entry that is text", "entry"],
      [name, "an entry without its id", { ...entry, id: undefined }],
      [name, "a needed field of the wrong kind", { ...entry, ...wrongField[name] }],
      [name, "an optional field of the wrong kind", { ...entry, ...wrongOptional[name] }],
    ] as const;
  });
  it.each(partial)("%s with %s keeps the readable entries and says it is incomplete", (name, _case, bad) => {
    expect(read(name, documentOf(name, [bad, good[name].entry, bad]))).toEqual({
      entries: [expect.objectContaining(good[name].entry)],
      complete: false,
    });
  });

  it.each(names)("%s: an optional field stored as null is left out of a kept entry", (name) => {
    const key = Object.keys(wrongOptional[name])[0];
    expect(read(name, documentOf(name, [{ ...good[name].entry, [key]: null }]))).toEqual({
      entries: [expect.not.objectContaining({ [key]: null })],
      complete: true,
    });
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
    const items = Array.from({ length: 250 }, (_, index) => ({ ...good.activity.entry, id: String(index) }));
    const all = readActivityDocument(JSON.stringify({ items }));
    expect(all).toEqual({ document: { items: items.slice(0, 100), settings: defaults }, complete: true });
    const cut = readActivityDocument(JSON.stringify({ items, settings: { maxItems: 20 } }));
    expect(cut.document?.items).toEqual(items.slice(0, 20));
  });
});
