import { renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useActiveRootPath } from "@/hooks/use-sessions";
import { workspaceColors } from "@/lib/workspace-colors";
import { useSessionStore } from "@/stores/session-store";
import { useWorkspaceStore } from "@/stores/workspace-store";
import { installFakeBridge, removeFakeBridge, savedTexts, settle, type BridgeCall } from "./support/fake-bridge";

let calls: BridgeCall[];

beforeEach(async () => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date("2025-03-04T05:06:07.089Z"));
  useWorkspaceStore.setState(useWorkspaceStore.getInitialState(), true);
  useSessionStore.setState(useSessionStore.getInitialState(), true);
  calls = installFakeBridge({ load_workspaces: () => "", load_terminals: () => "" });
  await Promise.all([useWorkspaceStore.getState().hydrate(), useSessionStore.getState().hydrate()]);
});

afterEach(() => {
  vi.useRealTimers();
  removeFakeBridge();
});

describe("workspace store", () => {
  it("hydrates an empty document as no workspaces, loaded", () => {
    expect(useWorkspaceStore.getState()).toMatchObject({ workspaces: [], isLoading: false, isHydrated: true });
  });

  it("saves the whole document once per action, compactly and without absent keys", async () => {
    const store = useWorkspaceStore.getState();
    const created = store.addWorkspace({ name: "App", color: "#ef4444" });
    vi.setSystemTime(new Date("2025-03-04T06:00:00.000Z"));
    store.updateWorkspace(created.id, { path: "/src/app" });
    store.setActiveWorkspace(null);
    store.deleteWorkspace(created.id);
    await settle();

    const texts = savedTexts(calls, "save_workspaces");
    expect(texts).toHaveLength(4);
    expect(texts[0]).toBe(
      `{"workspaces":[{"id":"${created.id}","name":"App","multiSource":false,"color":"#ef4444",` +
        `"openspecInitRequested":false,"createdAt":"2025-03-04T05:06:07.089Z","updatedAt":"2025-03-04T05:06:07.089Z"}],` +
        `"activeWorkspaceId":"${created.id}"}`,
    );
    expect(JSON.parse(texts[1]).workspaces[0]).toMatchObject({
      path: "/src/app",
      updatedAt: "2025-03-04T06:00:00.000Z",
    });
    expect(JSON.parse(texts[2]).activeWorkspaceId).toBeNull();
    expect(texts[3]).toBe('{"workspaces":[],"activeWorkspaceId":null}');
  });

  it("gives a workspace created without a colour the next palette colour", () => {
    const workspace = useWorkspaceStore.getState().addWorkspace({ name: "A" });
    expect(workspaceColors).toContain(workspace.color);
  });

  it.each([
    ["the active one, two others left", "a", "a", "b"],
    ["one that is not active", "b", "a", "a"],
  ])("deleting %s", (_case, deleted, active, expected) => {
    const store = useWorkspaceStore.getState();
    const ids = ["a", "b", "c"].map((name) => [name, store.addWorkspace({ name, color: "#000000" }).id]);
    const id = Object.fromEntries(ids) as Record<string, string>;
    store.setActiveWorkspace(id[active]);
    store.deleteWorkspace(id[deleted]);
    expect(useWorkspaceStore.getState().activeWorkspaceId).toBe(id[expected]);
  });

  it("deleting the only workspace leaves no active one", () => {
    const store = useWorkspaceStore.getState();
    store.deleteWorkspace(store.addWorkspace({ name: "only" }).id);
    expect(useWorkspaceStore.getState().activeWorkspaceId).toBeNull();
  });
});

describe("session store", () => {
  it("numbers untitled sessions by their workspace's count", () => {
    const store = useSessionStore.getState();
    const first = store.addSession("w1");
    store.addSession("w2");
    store.addSession("w1");
    expect(store.addSession("w1", undefined, undefined, { title: "claude" }).title).toBe("claude");
    expect(store.addSession("w1").title).toBe("Terminal 4");
    store.removeSession(first.id);
    expect(store.addSession("w1").title).toBe("Terminal 4");
    expect(store.getSessionsByWorkspace("w1").map((session) => session.title)).toEqual([
      "Terminal 2",
      "claude",
      "Terminal 4",
      "Terminal 4",
    ]);
  });

  it("saves once per action, leaving absent keys out and removing a cleared init command", async () => {
    const store = useSessionStore.getState();
    const session = store.addSession("w1", "/src", "claude", { agentType: "claude", agentStatus: "running" });
    store.setSessionInitCommand(session.id, undefined);
    store.updateSessionContinuity(session.id, { agentStatus: "resumable", lastPrompt: "fix it" });
    await settle();

    const texts = savedTexts(calls, "save_terminals");
    expect(texts).toHaveLength(3);
    expect(texts[0]).toBe(
      `{"sessions":[{"id":"${session.id}","workspaceId":"w1","title":"Terminal 1","sourcePath":"/src",` +
        `"initCommand":"claude","agentType":"claude","agentStatus":"running","createdAt":"2025-03-04T05:06:07.089Z"}],` +
        `"activeSessionId":"${session.id}"}`,
    );
    expect(texts[1]).not.toContain("initCommand");
    expect(JSON.parse(texts[2]).sessions[0]).toMatchObject({ agentStatus: "resumable", lastPrompt: "fix it" });
  });

  it.each([
    ["removing the active session hands the focus to the first left, of any workspace", "remove", "w1-a", "w2-a"],
    ["removing another session keeps the focus", "remove", "w2-a", "w1-a"],
    ["clearing the active session's workspace hands the focus to the first left", "clear", "w1", "w2-a"],
    ["clearing another workspace keeps the focus", "clear", "w2", "w1-a"],
  ])("%s", (_case, action, target, expected) => {
    const store = useSessionStore.getState();
    const w2a = store.addSession("w2");
    const w1a = store.addSession("w1");
    store.addSession("w2");
    store.setActiveSession(w1a.id);
    const id: Record<string, string> = { "w1-a": w1a.id, "w2-a": w2a.id };
    if (action === "remove") store.removeSession(id[target]);
    else store.clearSessionsByWorkspace(target);
    expect(useSessionStore.getState().activeSessionId).toBe(id[expected]);
  });

  it("removing the last session leaves no active one", () => {
    const store = useSessionStore.getState();
    store.removeSession(store.addSession("w1").id);
    expect(useSessionStore.getState().activeSessionId).toBeNull();
  });
});

describe("useActiveRootPath", () => {
  it.each([
    ["a single-folder workspace", false, "w1", "/ws", "/ws"],
    ["a multi-source workspace", true, "w1", "/ws", "/src"],
    ["a multi-source workspace whose active session is elsewhere", true, "w2", "/ws", undefined],
  ])("gives the folder of %s", (_case, multiSource, sessionWorkspace, path, expected) => {
    const workspace = useWorkspaceStore.getState().addWorkspace({ name: "W", path, multiSource });
    const other = useWorkspaceStore.getState().addWorkspace({ name: "Other" });
    useWorkspaceStore.getState().setActiveWorkspace(workspace.id);
    const owner = sessionWorkspace === "w1" ? workspace.id : other.id;
    const session = useSessionStore.getState().addSession(owner, "/src");

    const { result } = renderHook(() => useActiveRootPath());
    expect(result.current).toEqual({
      workspaceId: workspace.id,
      workspaceName: "W",
      activeSessionId: sessionWorkspace === "w1" ? session.id : undefined,
      rootPath: expected,
      isMultiSource: multiSource,
    });
  });

  it("is empty without an active workspace", () => {
    const { result } = renderHook(() => useActiveRootPath());
    expect(result.current).toEqual({
      workspaceId: undefined,
      workspaceName: undefined,
      activeSessionId: undefined,
      rootPath: undefined,
      isMultiSource: false,
    });
  });
});
