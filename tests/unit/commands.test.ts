import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { ZodError } from "zod";
import { invoke, isDesktop } from "@/lib/bridge";
import {
  clearStorage,
  getAppResources,
  getPlatformInfo,
  getStorageStats,
  invokeCommand,
  keepUnreadableDocument,
  loadSettings,
  loadWorkspaces,
  saveSettings,
  saveWorkspaces,
  setAccessToken,
  type StorageType,
} from "@/lib/commands";
import { defaultSettings } from "@/lib/documents/settings";
import { installFakeBridge, removeFakeBridge } from "./support/fake-bridge";

const platform = { os: "linux", arch: "x86_64", appDataDir: "/d", pathSeparator: "/", defaultShell: "/bin/bash" };

afterEach(() => {
  removeFakeBridge();
  localStorage.clear();
});

describe("in the desktop app", () => {
  it("hands command and arguments to the bridge unchanged, with {} when none are given", async () => {
    const calls = installFakeBridge({ load_workspaces: () => '{"workspaces":[]}' });
    expect(isDesktop()).toBe(true);
    expect(await loadWorkspaces()).toBe('{"workspaces":[]}');
    await saveWorkspaces("text");
    await invokeCommand("pty_resize", { id: 3, rows: 24, cols: 80 });
    expect(calls).toEqual([
      { command: "load_workspaces", args: {} },
      { command: "save_workspaces", args: { data: "text" } },
      { command: "pty_resize", args: { id: 3, rows: 24, cols: 80 } },
    ]);
  });

  const { defaultShell: _shell, ...platformWithoutShell } = platform;
  it.each([
    ["an extra key, dropped", getPlatformInfo, "get_platform_info", { ...platform, extra: 1 }, platform],
    [
      "a null default shell",
      getPlatformInfo,
      "get_platform_info",
      { ...platform, defaultShell: null },
      { ...platform, defaultShell: null },
    ],
    ["a missing default shell", getPlatformInfo, "get_platform_info", platformWithoutShell, ZodError],
    ["a missing figure", getAppResources, "get_app_resources", { cpu_usage: 1, memory_mb: 2 }, ZodError],
    ["a size given as text", getStorageStats, "get_storage_stats", { workspaces_size: "1" }, ZodError],
  ] as const)("checks an answer with %s", async (_case, wrapper, command, answer, expected) => {
    installFakeBridge({ [command]: () => answer });
    if (expected === ZodError) await expect(wrapper()).rejects.toBeInstanceOf(ZodError);
    else expect(await wrapper()).toEqual(expected);
  });

  it("passes a refusal on as the backend's plain string", async () => {
    installFakeBridge({
      clear_storage: () => {
        throw "Invalid storage type: cache";
      },
    });
    await expect(clearStorage("cache" as StorageType)).rejects.toBe("Invalid storage type: cache");
  });

  it("sends the settings without the token, which goes apart, and reads them back through the settings rules", async () => {
    const calls = installFakeBridge({ load_settings: () => '{"petScale":2}' });
    await saveSettings({ ...defaultSettings, githubToken: "secret" });
    await setAccessToken("secret");
    expect(calls.map((call) => call.command)).toEqual(["save_settings", "set_access_token"]);
    expect(JSON.parse(calls[0].args.data as string).githubToken).toBe("");
    expect(calls[1].args).toEqual({ token: "secret" });
    await expect(loadSettings()).rejects.toBeInstanceOf(ZodError);
  });
});

describe("in a plain browser", () => {
  beforeEach(() => {
    localStorage.setItem("unrelated", "kept");
  });

  it("is not the desktop app, and a direct bridge call rejects with a plain string", async () => {
    expect(isDesktop()).toBe(false);
    await expect(invoke("load_settings")).rejects.toBeTypeOf("string");
  });

  it("keeps each document under its own key", async () => {
    expect(await loadWorkspaces()).toBe("");
    await saveWorkspaces('{"workspaces":[],"activeWorkspaceId":null}');
    expect(await loadWorkspaces()).toBe('{"workspaces":[],"activeWorkspaceId":null}');
    expect(localStorage.getItem("kestrow_workspaces")).toBe('{"workspaces":[],"activeWorkspaceId":null}');
  });

  it("keeps an unreadable document's text under a key of its own, which no save writes to", async () => {
    await saveWorkspaces("{broken");
    const key = await keepUnreadableDocument("workspaces");
    await saveWorkspaces("{}");
    expect(key).toMatch(/^kestrow_workspaces\.unreadable-/);
    expect(localStorage.getItem(key)).toBe("{broken");
  });

  it("reads absent settings as the defaults and never stores the token", async () => {
    expect(await loadSettings()).toEqual(defaultSettings);
    await saveSettings({ ...defaultSettings, githubToken: "secret", defaultFontSize: 12 });
    expect(localStorage.getItem("kestrow_settings")).not.toContain("secret");
    expect(await loadSettings()).toEqual({ ...defaultSettings, githubToken: "", defaultFontSize: 12 });
  });

  it.each([
    ["workspaces", ["kestrow_terminals", "kestrow_history", "kestrow_settings", "kestrow_activity"]],
    ["all", []],
    ["cache", ["kestrow_workspaces", "kestrow_terminals", "kestrow_history", "kestrow_settings", "kestrow_activity"]],
  ])("clearStorage(%j) leaves %j and the origin's other keys", async (type, left) => {
    for (const name of ["workspaces", "terminals", "history", "settings", "activity"]) {
      localStorage.setItem(`kestrow_${name}`, "{}");
    }
    await clearStorage(type as StorageType);
    const kept = Object.keys(localStorage).filter((key) => key.startsWith("kestrow_"));
    expect(kept.sort()).toEqual([...left].sort());
    expect(localStorage.getItem("unrelated")).toBe("kept");
  });

  it("counts stored sizes in exact KiB of UTF-8", async () => {
    localStorage.setItem("kestrow_workspaces", "a".repeat(2048));
    localStorage.setItem("kestrow_history", "é".repeat(512));
    localStorage.setItem("kestrow_activity", "x");
    expect(await getStorageStats()).toEqual({
      workspaces_size: 2,
      terminals_size: 0,
      history_size: 1,
      settings_size: 0,
      activity_size: 1 / 1024,
      total_size: 3 + 1 / 1024,
    });
  });

  it("answers the platform and resource queries with fixed values", async () => {
    expect(await getPlatformInfo()).toEqual({
      os: "web",
      arch: "unknown",
      appDataDir: "Browser localStorage",
      pathSeparator: "/",
      defaultShell: null,
    });
    expect(await getAppResources()).toEqual({ cpu_usage: 0, memory_mb: 0, memory_percent: 0 });
  });
});
