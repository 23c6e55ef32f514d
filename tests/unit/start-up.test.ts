import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { runStartUp } from "@/components/frame/start-up";
import { useActivityStore } from "@/stores/activity-store";
import { useHistoryStore } from "@/stores/history-store";
import { useSessionStore } from "@/stores/session-store";
import { useSettingsStore } from "@/stores/settings-store";
import { useWorkspaceStore } from "@/stores/workspace-store";
import { installFakeBridge, removeFakeBridge } from "./support/fake-bridge";

const stores = [useWorkspaceStore, useSessionStore, useSettingsStore, useHistoryStore, useActivityStore];

function workspace(id: string, path: string | undefined, openspecInitRequested = true) {
  return {
    id,
    name: id.toUpperCase(),
    ...(path !== undefined && { path }),
    multiSource: path === undefined,
    color: "#3b82f6",
    openspecInitRequested,
    createdAt: "2025-01-01T00:00:00.000Z",
    updatedAt: "2025-01-01T00:00:00.000Z",
  };
}

function session(id: string, workspaceId: string) {
  return { id, workspaceId, title: id, createdAt: "2025-01-01T00:00:00.000Z" };
}

const workspaces = {
  workspaces: [
    workspace("has-folder", "/p/has-folder"),
    workspace("two-sessions", "/p/two-sessions/"),
    workspace("multi", undefined),
    workspace("no-sessions", "/p/no-sessions"),
    workspace("failing", "/p/failing"),
    workspace("not-asked", "/p/not-asked", false),
  ],
  activeWorkspaceId: "has-folder",
};

const terminals = {
  sessions: [session("s1", "two-sessions"), session("s2", "two-sessions"), session("s3", "has-folder")],
  activeSessionId: "s3",
};

beforeEach(() => {
  useWorkspaceStore.setState(useWorkspaceStore.getInitialState(), true);
  useSessionStore.setState(useSessionStore.getInitialState(), true);
  useSettingsStore.setState(useSettingsStore.getInitialState(), true);
  useHistoryStore.setState(useHistoryStore.getInitialState(), true);
  useActivityStore.setState(useActivityStore.getInitialState(), true);
});

afterEach(() => {
  removeFakeBridge();
  localStorage.clear();
  vi.restoreAllMocks();
});

it("hydrates every store, then queues openspec init where a requested openspec folder is missing", async () => {
  vi.spyOn(console, "log").mockImplementation(() => {});
  const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
  const calls = installFakeBridge({
    load_workspaces: () => JSON.stringify(workspaces),
    load_terminals: () => JSON.stringify(terminals),
    dir_exists: ({ path }) => {
      if (path === "/p/failing/openspec") throw "Permission denied (os error 13)";
      return path === "/p/has-folder/openspec";
    },
  });

  await runStartUp();

  expect(stores.every((store) => store.getState().isHydrated)).toBe(true);
  expect(calls.filter((call) => call.command === "dir_exists").map((call) => call.args.path)).toEqual([
    "/p/has-folder/openspec",
    "/p/two-sessions/openspec",
    "/p/no-sessions/openspec",
    "/p/failing/openspec",
  ]);

  const { sessions, activeSessionId } = useSessionStore.getState();
  expect(sessions.map(({ id, workspaceId, title, sourcePath, initCommand }) => ({
    id: id.startsWith("s") ? id : "new",
    workspaceId,
    title,
    sourcePath,
    initCommand,
  }))).toEqual([
    { id: "s1", workspaceId: "two-sessions", title: "s1", sourcePath: undefined, initCommand: "openspec init" },
    { id: "s2", workspaceId: "two-sessions", title: "s2", sourcePath: undefined, initCommand: undefined },
    { id: "s3", workspaceId: "has-folder", title: "s3", sourcePath: undefined, initCommand: undefined },
    {
      id: "new",
      workspaceId: "no-sessions",
      title: "Terminal 1",
      sourcePath: "/p/no-sessions",
      initCommand: "openspec init",
    },
  ]);
  // The session changed last is the active one; the active workspace and the request flags stay.
  expect(activeSessionId).toBe(sessions[3].id);
  expect(useWorkspaceStore.getState().activeWorkspaceId).toBe("has-folder");
  expect(useWorkspaceStore.getState().workspaces.map((stored) => stored.openspecInitRequested)).toEqual([
    true,
    true,
    true,
    true,
    true,
    false,
  ]);
  expect(warn).toHaveBeenCalledWith(
    "[DEBUG] failed to check openspec status for",
    "FAILING",
    "Permission denied (os error 13)",
  );
});

it("finishes in a plain browser, where every check fails and is only logged", async () => {
  localStorage.setItem("kestrow_workspaces", JSON.stringify(workspaces));
  const warn = vi.spyOn(console, "warn").mockImplementation(() => {});

  await runStartUp();

  expect(stores.every((store) => store.getState().isHydrated)).toBe(true);
  expect(useSessionStore.getState().sessions).toEqual([]);
  expect(warn).toHaveBeenCalledTimes(4);
});
