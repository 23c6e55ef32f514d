export const workspaceColors = [
  "#3b82f6",
  "#ef4444",
  "#22c55e",
  "#f59e0b",
  "#8b5cf6",
  "#ec4899",
  "#06b6d4",
  "#f97316",
  "#14b8a6",
  "#a855f7",
] as const;

export type WorkspaceColor = (typeof workspaceColors)[number];

/** What each colour is called where its swatch is announced. */
export const workspaceColorNames: Record<WorkspaceColor, string> = {
  "#3b82f6": "Blue",
  "#ef4444": "Red",
  "#22c55e": "Green",
  "#f59e0b": "Amber",
  "#8b5cf6": "Violet",
  "#ec4899": "Pink",
  "#06b6d4": "Cyan",
  "#f97316": "Orange",
  "#14b8a6": "Teal",
  "#a855f7": "Purple",
};

// One rotation per loaded page, shared by every workspace that arrives without a colour.
let handedOut = 0;

export function nextWorkspaceColor(): string {
  const color = workspaceColors[handedOut % workspaceColors.length];
  handedOut += 1;
  return color;
}
