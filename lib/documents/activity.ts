import { z } from "zod";
import {
  isJsonObject,
  neverWritten,
  optional,
  parseDocument,
  readEntries,
  withDefault,
  type DocumentReading,
} from "./reading";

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

// What the feed draws of a stored item.
const storedItem = z
  .object({
    id: z.string(),
    kind: z.string(),
    workspaceId: z.string(),
    workspaceName: z.string(),
    workspaceColor: optional(z.string()),
    sessionId: optional(z.string()),
    sessionTitle: optional(z.string()),
    agentLabel: optional(z.string()),
    rootPath: optional(z.string()),
    relativePath: optional(z.string()),
    durationMs: optional(z.number()),
    exitCode: optional(z.number()),
    read: withDefault(z.boolean(), false),
    createdAt: optional(z.string()),
  })
  .passthrough();

/**
 * Reads activity.json: the options normalized, the items the feed can draw, at most `maxItems` of them. Throws
 * on a document that cannot be read at all.
 */
export function readActivityDocument(text: string): DocumentReading<ActivityDocument> {
  const document = parseDocument(text);
  if (document === null) return neverWritten;
  const settings = normalizeActivitySettings(document.settings);
  const stored = document.items;
  const { entries, complete } = readEntries(Array.isArray(stored) ? stored : [], storedItem);
  // Items that are there but not a list are left out, as entries the feed cannot draw are.
  const itemsReadable = Array.isArray(stored) || !stored;
  return {
    document: { items: entries.slice(0, settings.maxItems) as ActivityItem[], settings },
    complete: complete && itemsReadable,
  };
}

export function activityDocumentText({ items, settings }: ActivityDocument): string {
  return JSON.stringify({ items, settings });
}
