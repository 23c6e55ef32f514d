import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { defaultSettings } from "@/lib/documents/settings";
import { useActivityStore, type NewActivityItem } from "@/stores/activity-store";
import { useHistoryStore } from "@/stores/history-store";
import { useSessionStore } from "@/stores/session-store";
import { useSettingsStore } from "@/stores/settings-store";
import { useWorkspaceStore } from "@/stores/workspace-store";
import { installFakeBridge, removeFakeBridge, savedTexts, settle, type BridgeCall } from "./support/fake-bridge";

function resetStores() {
  useWorkspaceStore.setState(useWorkspaceStore.getInitialState(), true);
  useSessionStore.setState(useSessionStore.getInitialState(), true);
  useSettingsStore.setState(useSettingsStore.getInitialState(), true);
  useHistoryStore.setState(useHistoryStore.getInitialState(), true);
  useActivityStore.setState(useActivityStore.getInitialState(), true);
}

function item(kind: NewActivityItem["kind"], id: string): NewActivityItem {
  return { id, kind, workspaceId: "w", workspaceName: "W" };
}

afterEach(() => {
  removeFakeBridge();
  vi.restoreAllMocks();
});

describe("before hydration", () => {
  beforeEach(resetStores);

  it("no store saves, so an early screen cannot replace a stored document with defaults", async () => {
    const calls = installFakeBridge();
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    useWorkspaceStore.getState().addWorkspace({ name: "A" });
    useSessionStore.getState().addSession("w");
    useSettingsStore.getState().updateDefaultFontSize(14);
    useHistoryStore.getState().addEntry("w", "ls", "");
    useActivityStore.getState().addActivity(item("terminal-completed", "i"));
    await settle();
    expect(calls).toEqual([]);
    expect(warn).toHaveBeenCalledTimes(5);
  });
});

describe("a failed read", () => {
  beforeEach(resetStores);

  it.each([
    [
      "a refused load",
      () => {
        throw "Permission denied (os error 13)";
      },
    ],
    ["text that is not JSON", () => "{"],
  ])("after %s every store keeps its initial state and counts as hydrated", async (_case, load) => {
    installFakeBridge(
      Object.fromEntries(
        ["workspaces", "terminals", "history", "settings", "activity"].map((name) => [`load_${name}`, load]),
      ),
    );
    const hydrated = (store: { getInitialState(): object }) => ({ ...store.getInitialState(), isHydrated: true });
    await Promise.all(
      [useWorkspaceStore, useSessionStore, useSettingsStore, useHistoryStore, useActivityStore].map((store) =>
        store.getState().hydrate(),
      ),
    );
    expect(useWorkspaceStore.getState()).toEqual(hydrated(useWorkspaceStore));
    expect(useSessionStore.getState()).toEqual(hydrated(useSessionStore));
    expect(useSettingsStore.getState()).toEqual(hydrated(useSettingsStore));
    expect(useHistoryStore.getState()).toEqual(hydrated(useHistoryStore));
    expect(useActivityStore.getState()).toEqual(hydrated(useActivityStore));
  });
});

describe("settings store", () => {
  let calls: BridgeCall[];
  let stored: string;

  beforeEach(async () => {
    resetStores();
    stored = "";
    calls = installFakeBridge({ load_settings: () => stored });
  });

  it("takes a readable document, and keeps its defaults for a refused one", async () => {
    stored = '{"defaultFontSize":14,"themePreset":"ayu-light"}';
    await useSettingsStore.getState().hydrate();
    expect(useSettingsStore.getState()).toMatchObject({
      defaultFontSize: 14,
      themePreset: "ayu-light",
      isHydrated: true,
    });

    resetStores();
    stored = '{"defaultFontSize":14,"petScale":1.5}';
    await useSettingsStore.getState().hydrate();
    expect(useSettingsStore.getState()).toMatchObject({ ...defaultSettings, isHydrated: true });
  });

  it("saves all ten keys once per call, unvalidated and also when nothing changed", async () => {
    await useSettingsStore.getState().hydrate();
    const store = useSettingsStore.getState();
    store.updateDefaultFontSize(30);
    store.updateThemePreset("default-dark");
    store.updateGithubToken("token");
    await settle();

    const texts = savedTexts(calls, "save_settings").map((text) => JSON.parse(text));
    // The token is stored apart: the document keeps its place, empty.
    expect(texts).toEqual([
      { ...defaultSettings, defaultFontSize: 30 },
      { ...defaultSettings, defaultFontSize: 30 },
      { ...defaultSettings, defaultFontSize: 30 },
    ]);
    expect(Object.keys(texts[0])).toEqual(Object.keys(defaultSettings));
    expect(useSettingsStore.getState().githubToken).toBe("token");
  });

  it("stores the access token apart, only when it changed, and says when it could not be stored", async () => {
    stored = JSON.stringify({ ...defaultSettings, githubToken: "old" });
    let refuse = false;
    calls = installFakeBridge({
      load_settings: () => stored,
      set_access_token: () => {
        if (refuse) throw "Failed to store the access token: Not a directory (os error 20)";
        return null;
      },
    });
    vi.spyOn(console, "error").mockImplementation(() => {});
    await useSettingsStore.getState().hydrate();
    const store = useSettingsStore.getState();
    store.updateDefaultFontSize(12);
    store.updateGithubToken("old");
    store.updateGithubToken("new");
    store.updateGithubToken("new");
    await settle();
    const tokenCalls = () => calls.filter((call) => call.command === "set_access_token").map((call) => call.args);
    expect(tokenCalls()).toEqual([{ token: "new" }]);
    expect(useSettingsStore.getState().tokenNotStored).toBe(false);

    refuse = true;
    store.updateGithubToken("");
    await settle();
    expect(tokenCalls()).toEqual([{ token: "new" }, { token: "" }]);
    expect(useSettingsStore.getState()).toMatchObject({ githubToken: "", tokenNotStored: true });
  });

  it("only logs a failed save and keeps the change", async () => {
    await useSettingsStore.getState().hydrate();
    installFakeBridge({
      save_settings: () => {
        throw "disk full";
      },
    });
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    useSettingsStore.getState().updatePetEnabled(true);
    await settle();
    expect(error).toHaveBeenCalledWith("Failed to save settings:", "disk full");
    expect(useSettingsStore.getState().petEnabled).toBe(true);
  });
});

describe("history store", () => {
  it("keeps the newest 1000 entries, newest first, and clears one workspace's", async () => {
    resetStores();
    const entries = Array.from({ length: 1000 }, (_, index) => ({
      id: `e${index}`,
      workspaceId: index % 2 ? "a" : "b",
    }));
    const calls = installFakeBridge({ load_history: () => JSON.stringify({ entries }) });
    await useHistoryStore.getState().hydrate();
    const added = useHistoryStore.getState().addEntry("a", "ls", "out");
    useHistoryStore.getState().clearHistory("b");
    await settle();

    const [afterAdd, afterClear] = savedTexts(calls, "save_history").map((text) => JSON.parse(text).entries);
    expect(afterAdd).toHaveLength(1000);
    expect(afterAdd[0]).toEqual(added);
    expect(afterAdd[999].id).toBe("e998");
    expect(afterClear.every((entry: { workspaceId: string }) => entry.workspaceId === "a")).toBe(true);
  });
});

describe("activity store", () => {
  let calls: BridgeCall[];

  async function hydrateWith(document: unknown) {
    calls = installFakeBridge({ load_activity: () => JSON.stringify(document) });
    await useActivityStore.getState().hydrate();
  }

  beforeEach(resetStores);

  it("drops the oldest item beyond maxItems, and returns an excluded item without storing it", async () => {
    const items = Array.from({ length: 10 }, (_, index) => item("file-modified", `old${index}`));
    await hydrateWith({ items, settings: { maxItems: 10, includeTerminalCompletions: false } });
    const store = useActivityStore.getState();

    const excluded = store.addActivity(item("terminal-completed", "skipped"));
    expect(excluded).toMatchObject({ id: "skipped", read: false });
    await settle();
    expect(savedTexts(calls, "save_activity")).toEqual([]);

    const added = store.addActivity({ kind: "file-generated", workspaceId: "w", workspaceName: "W" });
    expect(added.id).toMatch(/^[0-9a-f-]{36}$/);
    const ids = useActivityStore.getState().items.map((entry) => entry.id);
    expect(ids).toEqual([added.id, ...items.slice(0, 9).map((entry) => entry.id)]);
    await settle();
    expect(savedTexts(calls, "save_activity")).toHaveLength(1);
  });

  it("applies new options to the stored items and saves both", async () => {
    const items = Array.from({ length: 30 }, (_, index) =>
      item(index % 3 ? "file-modified" : "terminal-completed", `i${index}`),
    );
    await hydrateWith({ items, settings: { maxItems: 100 } });
    const store = useActivityStore.getState();

    store.updateSettings({ maxItems: 20 });
    store.updateSettings({ includeFileChanges: false });
    store.updateSettings({ includeFileChanges: true, maxItems: 3 });
    await settle();

    const [cut, filtered, reopened] = savedTexts(calls, "save_activity").map((text) => JSON.parse(text));
    expect(cut.items.map((entry: { id: string }) => entry.id)).toEqual(items.slice(0, 20).map((entry) => entry.id));
    expect(cut.settings).toEqual({
      maxItems: 20,
      includeTerminalCompletions: true,
      includeFileChanges: true,
      markReadOnOpen: false,
    });
    expect(filtered.items.map((entry: { id: string }) => entry.id)).toEqual([
      "i0",
      "i3",
      "i6",
      "i9",
      "i12",
      "i15",
      "i18",
    ]);
    expect(reopened.settings.maxItems).toBe(10);
    expect(reopened.items).toHaveLength(7);
  });

  it("marks items read and clears them, one save each, keeping the options", async () => {
    const stored = ["a", "b"].map((id) => ({ ...item("file-modified", id), read: false }));
    await hydrateWith({ items: stored, settings: { maxItems: 50 } });
    const store = useActivityStore.getState();
    store.markRead("b");
    store.markAllRead();
    store.clearAll();
    await settle();

    const texts = savedTexts(calls, "save_activity").map((text) => JSON.parse(text));
    expect(texts.map((document) => document.items.map((entry: { read: boolean }) => entry.read))).toEqual([
      [false, true],
      [true, true],
      [],
    ]);
    expect(texts[2].settings.maxItems).toBe(50);
  });

  it("counts agent runs, never below zero, and tracks run completions and navigation in memory", async () => {
    await hydrateWith({});
    const store = useActivityStore.getState();
    store.endAgentRun();
    store.beginAgentRun();
    store.beginAgentRun();
    store.endAgentRun();
    expect(useActivityStore.getState().activeAgentRunCount).toBe(1);

    store.acknowledgeRunCompletion();
    expect(useActivityStore.getState().acknowledgedRunCompletionId).toBeNull();
    const first = store.notifyRunCompleted({ exitCode: 0, agentLabel: "Claude", sessionId: "s" });
    store.acknowledgeRunCompletion();
    expect(useActivityStore.getState().acknowledgedRunCompletionId).toBe(first.id);
    const second = store.notifyRunCompleted({ id: "run2", at: 5, exitCode: 1, agentLabel: "Claude", sessionId: "s" });
    expect(second).toEqual({ id: "run2", at: 5, exitCode: 1, agentLabel: "Claude", sessionId: "s" });
    expect(useActivityStore.getState().acknowledgedRunCompletionId).toBeNull();

    const request = { workspaceId: "w", rootPath: "/r", relativePath: "a.ts" };
    store.requestFileNavigation(request);
    const earlier = useActivityStore.getState().fileNavigationRequest!.id;
    store.requestFileNavigation({ ...request, relativePath: "b.ts" });
    store.clearFileNavigationRequest(earlier);
    expect(useActivityStore.getState().fileNavigationRequest).toMatchObject({ relativePath: "b.ts" });
    store.clearFileNavigationRequest(useActivityStore.getState().fileNavigationRequest!.id);
    expect(useActivityStore.getState().fileNavigationRequest).toBeNull();

    await settle();
    expect(savedTexts(calls, "save_activity")).toEqual([]);
  });
});
