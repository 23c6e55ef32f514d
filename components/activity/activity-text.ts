// The words of an activity item: its title, how long its run took and how long ago it happened.
import type { ActivityItem } from "@/lib/documents/activity";

export interface ItemTitle {
  text: string;
  /** File items: the file's name, drawn apart after the text. */
  fileName?: string;
}

/** The last non-empty segment of the path, the whole path when it has none, or "file" without a path. */
export function fileNameOf(relativePath: string | undefined): string {
  if (relativePath === undefined) return "file";
  return relativePath.split("/").findLast((segment) => segment !== "") ?? relativePath;
}

export function itemTitle(item: ActivityItem): ItemTitle {
  const agent = item.agentLabel || "Agent";
  if (item.kind === "terminal-completed") return { text: `${item.workspaceName} - ${agent} finished` };
  const verb = item.kind === "file-generated" ? "generated" : "modified";
  return { text: `${agent} ${verb}`, fileName: fileNameOf(item.relativePath) };
}

/** Whole seconds, as "42s" or "3m 5s". */
export function formatDuration(durationMs: number): string {
  const total = Math.max(0, Math.round(durationMs / 1000));
  const minutes = Math.floor(total / 60);
  const seconds = total % 60;
  return minutes === 0 ? `${seconds}s` : `${minutes}m ${seconds}s`;
}

/** How long before `now` the item was made, in its largest whole unit; a time ahead of `now` is "just now". */
export function formatAge(createdAt: string, now: number): string {
  const seconds = Math.max(0, Math.floor((now - Date.parse(createdAt)) / 1000));
  // An unreadable time counts as now rather than printing a number that is not one.
  if (Number.isNaN(seconds) || seconds < 5) return "just now";
  if (seconds < 60) return `${seconds}s ago`;
  const minutes = Math.floor(seconds / 60);
  if (minutes < 60) return `${minutes}m ago`;
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return `${hours}h ago`;
  return `${Math.floor(hours / 24)}d ago`;
}

export function itemSubLine(item: ActivityItem, now: number): string {
  const duration = typeof item.durationMs === "number" ? ` · completed in ${formatDuration(item.durationMs)}` : "";
  return `${item.workspaceName}${duration} · ${formatAge(item.createdAt, now)}`;
}
