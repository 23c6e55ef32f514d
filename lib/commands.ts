import type { z } from "zod";
import { invoke, isDesktop } from "./bridge";
import {
  PlatformInfoSchema,
  StorageStatsSchema,
  SystemInfoSchema,
  type PlatformInfo,
  type StorageStats,
  type SystemInfo,
} from "./command-schemas";
import { readSettings, settingsText, type Settings } from "./documents/settings";

/**
 * Calls a backend command. With a schema the answer is validated and unknown keys are dropped; a mismatch
 * rejects with the schema's error. A refused command rejects with the backend's text, unchanged.
 */
export function invokeCommand<S extends z.ZodTypeAny>(
  command: string,
  args: Record<string, unknown> | undefined,
  schema: S,
): Promise<z.infer<S>>;
export function invokeCommand<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T>;
export async function invokeCommand(command: string, args: Record<string, unknown> = {}, schema?: z.ZodTypeAny) {
  const answer = await invoke(command, args);
  return schema ? schema.parse(answer) : answer;
}

// Outside the desktop app each document lives in the browser's storage under its own key, holding exactly
// the text the app would hand to its save command.
export const documentKeys = {
  workspaces: "kestrow_workspaces",
  terminals: "kestrow_terminals",
  history: "kestrow_history",
  settings: "kestrow_settings",
  activity: "kestrow_activity",
} as const;

export type DocumentName = keyof typeof documentKeys;

export type StorageType = DocumentName | "all";

async function loadDocument(name: DocumentName): Promise<string> {
  if (isDesktop()) return invokeCommand<string>(`load_${name}`, {});
  return localStorage.getItem(documentKeys[name]) ?? "";
}

async function saveDocument(name: DocumentName, text: string): Promise<void> {
  if (isDesktop()) {
    await invokeCommand(`save_${name}`, { data: text });
    return;
  }
  localStorage.setItem(documentKeys[name], text);
}

export const loadWorkspaces = () => loadDocument("workspaces");
export const saveWorkspaces = (text: string) => saveDocument("workspaces", text);
export const loadTerminals = () => loadDocument("terminals");
export const saveTerminals = (text: string) => saveDocument("terminals", text);
export const loadHistory = () => loadDocument("history");
export const saveHistory = (text: string) => saveDocument("history", text);
export const loadActivity = () => loadDocument("activity");
export const saveActivity = (text: string) => saveDocument("activity", text);
export const loadSettingsText = () => loadDocument("settings");

/** The stored settings, read and checked; rejects on text that is not JSON or holds a refused value. */
export async function loadSettings(): Promise<Settings> {
  return readSettings(await loadSettingsText());
}

// The access token travels on its own (`setAccessToken`), so a save of the settings, which the page sends
// on every change, never touches the stored token.
export async function saveSettings(settings: Settings): Promise<void> {
  await saveDocument("settings", settingsText({ ...settings, githubToken: "" }));
}

/**
 * Stores the release-feed access token apart from the settings; "" deletes it. The desktop backend keeps it
 * out of the clear at rest; browser storage cannot, so outside the app it is kept nowhere.
 */
export async function setAccessToken(token: string): Promise<void> {
  if (isDesktop()) await invokeCommand("set_access_token", { token });
}

/**
 * Copies a stored document the page cannot read under a name of its own, which no save writes to, and
 * answers where the copy is: a path in the data folder, or outside the app the browser storage key.
 */
export async function keepUnreadableDocument(name: DocumentName): Promise<string> {
  if (isDesktop()) return invokeCommand<string>("keep_unreadable_document", { storageType: name });
  const key = `${documentKeys[name]}.unreadable-${new Date().toISOString()}`;
  localStorage.setItem(key, localStorage.getItem(documentKeys[name]) ?? "");
  return key;
}

export async function clearStorage(type: StorageType): Promise<void> {
  if (isDesktop()) {
    await invokeCommand("clear_storage", { storageType: type });
    return;
  }
  // A value outside the six removes nothing here; the backend refuses it.
  if (type === "all") {
    for (const key of Object.values(documentKeys)) localStorage.removeItem(key);
  } else if (Object.hasOwn(documentKeys, type)) {
    localStorage.removeItem(documentKeys[type]);
  }
}

// KiB of the stored text's UTF-8 bytes, the unit the backend answers in.
async function storedKib(name: DocumentName): Promise<number> {
  const text = localStorage.getItem(documentKeys[name]) ?? "";
  return new TextEncoder().encode(text).length / 1024;
}

export async function getStorageStats(): Promise<StorageStats> {
  if (isDesktop()) return invokeCommand("get_storage_stats", {}, StorageStatsSchema);
  const [workspaces, terminals, history, settings, activity] = await Promise.all(
    (["workspaces", "terminals", "history", "settings", "activity"] as const).map(storedKib),
  );
  return {
    workspaces_size: workspaces,
    terminals_size: terminals,
    history_size: history,
    settings_size: settings,
    activity_size: activity,
    total_size: workspaces + terminals + history + settings + activity,
  };
}

export async function getPlatformInfo(): Promise<PlatformInfo> {
  if (isDesktop()) return invokeCommand("get_platform_info", {}, PlatformInfoSchema);
  return { os: "web", arch: "unknown", appDataDir: "Browser localStorage", pathSeparator: "/", defaultShell: null };
}

export async function getAppResources(): Promise<SystemInfo> {
  if (isDesktop()) return invokeCommand("get_app_resources", {}, SystemInfoSchema);
  return { cpu_usage: 0, memory_mb: 0, memory_percent: 0 };
}
