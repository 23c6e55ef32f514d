import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { UnreadableDocumentsNotice } from "@/components/frame/unreadable-documents-notice";
import { defaultSettings } from "@/lib/documents/settings";
import { useActivityStore } from "@/stores/activity-store";
import { useHistoryStore } from "@/stores/history-store";
import { useSessionStore } from "@/stores/session-store";
import { useSettingsStore } from "@/stores/settings-store";
import { useUnreadableDocuments } from "@/stores/unreadable-documents";
import { useWorkspaceStore } from "@/stores/workspace-store";
import { installFakeBridge, removeFakeBridge, settle, type BridgeCall } from "./support/fake-bridge";

const stores = {
  workspaces: useWorkspaceStore,
  terminals: useSessionStore,
  history: useHistoryStore,
  settings: useSettingsStore,
  activity: useActivityStore,
};
type Name = keyof typeof stores;
const names = Object.keys(stores) as Name[];

const workspace = { id: "w1", name: "Site", multiSource: false, color: "#123456", openspecInitRequested: false };

// For each document: a text the page cannot read at all, one it can read only in part, and what a store
// holding the readable part saves.
const damaged: Record<Name, { whole: string; part?: string; partSaved?: string }> = {
  workspaces: {
    whole: '{"workspaces":[{"id":"w1","name":"Site"}',
    part: JSON.stringify({ workspaces: [null, workspace, { ...workspace, id: "w2", name: { text: "x" } }], activeWorkspaceId: "w1" }),
    partSaved: JSON.stringify({ workspaces: [workspace], activeWorkspaceId: "w1" }),
  },
  terminals: {
    whole: '{"sessions":{"id":"s1"}}',
    part: JSON.stringify({ sessions: [{ id: "s1", workspaceId: "w1", title: { text: "x" } }], activeSessionId: null }),
    partSaved: '{"sessions":[],"activeSessionId":null}',
  },
  history: { whole: "not json" },
  settings: { whole: JSON.stringify({ ...defaultSettings, themePreset: "midnight-2" }) },
  activity: {
    whole: "null",
    part: JSON.stringify({ items: [null, 7] }),
    partSaved: JSON.stringify({ items: [], settings: useActivityStore.getInitialState().settings }),
  },
};

const initialText: Record<Name, string> = {
  workspaces: '{"workspaces":[],"activeWorkspaceId":null}',
  terminals: '{"sessions":[],"activeSessionId":null}',
  history: '{"entries":[]}',
  settings: JSON.stringify(defaultSettings),
  activity: JSON.stringify({ items: [], settings: useActivityStore.getInitialState().settings }),
};

const keptAt = (name: Name) => `/data/com.kestrow.app/${name}.unreadable-20250304-050607.json`;

let calls: BridgeCall[];

function bridge(name: Name, load: () => string, keep: () => string = () => keptAt(name)) {
  calls = installFakeBridge({ [`load_${name}`]: load, keep_unreadable_document: keep });
}

// The calls after the load, as the backend's storage lane receives them.
const storageCalls = () =>
  calls
    .filter((call) => !call.command.startsWith("load_"))
    .map((call) => (call.command.startsWith("save_") ? [call.command, call.args.data] : [call.command, call.args]));

beforeEach(() => {
  useWorkspaceStore.setState(useWorkspaceStore.getInitialState(), true);
  useSessionStore.setState(useSessionStore.getInitialState(), true);
  useHistoryStore.setState(useHistoryStore.getInitialState(), true);
  useSettingsStore.setState(useSettingsStore.getInitialState(), true);
  useActivityStore.setState(useActivityStore.getInitialState(), true);
  useUnreadableDocuments.setState(useUnreadableDocuments.getInitialState(), true);
  vi.spyOn(console, "error").mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  removeFakeBridge();
  vi.restoreAllMocks();
});

describe("a stored document the page cannot read", () => {
  it.each(names)("%s: is kept aside before anything is saved over it, then replaced by the initial state", async (name) => {
    bridge(name, () => damaged[name].whole);
    await stores[name].getState().hydrate();
    await settle();
    expect(storageCalls()).toEqual([
      ["keep_unreadable_document", { storageType: name }],
      [`save_${name}`, initialText[name]],
    ]);
    expect(stores[name].getState()).toMatchObject({ isHydrated: true });
    expect(useUnreadableDocuments.getState().documents).toEqual([{ name, whole: true, keptAt: keptAt(name) }]);
  });

  it.each(names.filter((name) => damaged[name].part))("%s: read in part, is kept aside and saved as read", async (name) => {
    bridge(name, () => damaged[name].part!);
    await stores[name].getState().hydrate();
    await settle();
    expect(storageCalls()).toEqual([
      ["keep_unreadable_document", { storageType: name }],
      [`save_${name}`, damaged[name].partSaved],
    ]);
    expect(useUnreadableDocuments.getState().documents).toEqual([{ name, whole: false, keptAt: keptAt(name) }]);
  });

  it("that the backend refused to load (not UTF-8) is kept aside too", async () => {
    bridge("workspaces", () => {
      throw "stream did not contain valid UTF-8";
    });
    await useWorkspaceStore.getState().hydrate();
    expect(storageCalls()[0]).toEqual(["keep_unreadable_document", { storageType: "workspaces" }]);
    expect(useUnreadableDocuments.getState().documents).toEqual([
      { name: "workspaces", whole: true, keptAt: keptAt("workspaces") },
    ]);
  });

  it("that cannot be kept aside is not saved over, and the user is told", async () => {
    bridge(
      "workspaces",
      () => {
        throw "Not a directory (os error 20)";
      },
      () => {
        throw "Not a directory (os error 20)";
      },
    );
    await useWorkspaceStore.getState().hydrate();
    await settle();
    expect(storageCalls()).toEqual([["keep_unreadable_document", { storageType: "workspaces" }]]);
    expect(useUnreadableDocuments.getState().documents).toEqual([{ name: "workspaces", whole: true, keptAt: null }]);
  });

  it.each(names)("%s: a readable document is neither kept aside nor saved at start", async (name) => {
    bridge(name, () => (name === "settings" ? "{}" : initialText[name]));
    await stores[name].getState().hydrate();
    await settle();
    expect(storageCalls()).toEqual([]);
    expect(useUnreadableDocuments.getState().documents).toEqual([]);
  });

  it("settings read with their defaults do not touch the stored access token", async () => {
    bridge("settings", () => damaged.settings.whole);
    await useSettingsStore.getState().hydrate();
    useSettingsStore.getState().updatePetEnabled(true);
    await settle();
    expect(calls.map((call) => call.command)).not.toContain("set_access_token");
    expect(JSON.parse(calls.at(-1)!.args.data as string)).toMatchObject({ petEnabled: true, githubToken: "" });
  });
});

describe("the notice", () => {
  it("says once what could not be read and where the whole file is, until dismissed", () => {
    const { report } = useUnreadableDocuments.getState();
    report({ name: "workspaces", whole: false, keptAt: keptAt("workspaces") });
    report({ name: "settings", whole: true, keptAt: keptAt("settings") });
    report({ name: "history", whole: true, keptAt: null });
    render(<UnreadableDocumentsNotice />);
    expect(screen.getByRole("alert").textContent).toBe(
      "Some of your saved workspaces could not be read and are left out. The whole file was kept as " +
        keptAt("workspaces") +
        "Your saved settings could not be read, so the defaults are in use. The whole file was kept as " +
        keptAt("settings") +
        "Your command history could not be read, so it starts empty. It could not be copied aside and was left as it is.",
    );
    fireEvent.click(screen.getByRole("button", { name: "Dismiss the notice" }));
    expect(screen.queryByRole("alert")).toBeNull();
  });
});
