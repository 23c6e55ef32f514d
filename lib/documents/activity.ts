import { field, isJsonObject, parseDocument } from "./reading";

export type ActivityKind = "terminal-completed" | "file-generated" | "file-modified";

export interface ActivityItem {
  id: string;
  kind: ActivityKind;
  workspaceId: string;
  workspaceName: string;
  workspaceColor?: string;
  sessionId?: string;
  sessionTitle?: string;
  agentLabel?: string;
  rootPath?: string;
  /** File kinds only: the path below rootPath, with "/". */
  relativePath?: string;
  /** "terminal-completed" only. */
  durationMs?: number;
  /** "terminal-completed" only: 0 for success. */
  exitCode?: number;
  read: boolean;
  createdAt: string;
}

export interface ActivitySettings {
  maxItems: number;
  includeTerminalCompletions: boolean;
  includeFileChanges: boolean;
  markReadOnOpen: boolean;
}

export interface ActivityDocument {
  items: ActivityItem[];
  settings: ActivitySettings;
}

export const defaultActivitySettings: ActivitySettings = {
  maxItems: 100,
  includeTerminalCompletions: true,
  includeFileChanges: true,
  markReadOnOpen: false,
};

const MIN_ITEMS = 10;
const MAX_ITEMS = 500;

function readMaxItems(value: unknown): number {
  if (typeof value !== "number" || Number.isNaN(value)) return defaultActivitySettings.maxItems;
  return Math.min(MAX_ITEMS, Math.max(MIN_ITEMS, Math.round(value)));
}

// A stored flag other than null is kept as it is; the kind filter reads it by truthiness.
function readFlag(value: unknown, fallback: boolean): boolean {
  return value == null ? fallback : (value as boolean);
}

/** Completes the feed's options from any value; it never fails. */
export function normalizeActivitySettings(value: unknown): ActivitySettings {
  const options = isJsonObject(value) ? value : {};
  return {
    maxItems: readMaxItems(options.maxItems),
    includeTerminalCompletions: readFlag(options.includeTerminalCompletions, true),
    includeFileChanges: readFlag(options.includeFileChanges, true),
    markReadOnOpen: readFlag(options.markReadOnOpen, false),
  };
}

/** Whether the feed's options keep items of this kind. */
export function isKindIncluded(kind: string, settings: ActivitySettings): boolean {
  if (kind === "terminal-completed") return Boolean(settings.includeTerminalCompletions);
  if (kind === "file-generated" || kind === "file-modified") return Boolean(settings.includeFileChanges);
  return true;
}

/** Reads activity.json; null for a document never written. Throws on a document that cannot be read. */
export function readActivityDocument(text: string): ActivityDocument | null {
  const value = parseDocument(text);
  if (value === null) return null;
  const settings = normalizeActivitySettings(field(value, "settings"));
  const items = field(value, "items");
  return { items: Array.isArray(items) ? items.slice(0, settings.maxItems) : [], settings };
}

export function activityDocumentText({ items, settings }: ActivityDocument): string {
  return JSON.stringify({ items, settings });
}
