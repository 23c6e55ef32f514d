// The split between the sidebar's two sections: the height of the Workspaces section in percent.

export const splitStorageKey = "kestrow-workspace-sidebar-split";

const smallest = 24;
const largest = 72;
const standard = 42;

export function clampSplit(percent: number): number {
  return Math.min(largest, Math.max(smallest, percent));
}

/** The stored text's leading whole number, clamped; nothing stored, or text that is no number, gives 42. */
export function readSplitPercent(stored: string | null): number {
  const value = stored === null ? Number.NaN : Number.parseInt(stored, 10);
  return Number.isNaN(value) ? standard : clampSplit(value);
}

/** The split that puts the handle under the pointer, in whole percent of the sidebar's height. */
export function splitPercentAt(pointerY: number, sidebar: { top: number; height: number }): number {
  return clampSplit(Math.round(((pointerY - sidebar.top) / sidebar.height) * 100));
}
