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

// One rotation per loaded page, shared by every workspace that arrives without a colour.
let handedOut = 0;

export function nextWorkspaceColor(): string {
  const color = workspaceColors[handedOut % workspaceColors.length];
  handedOut += 1;
  return color;
}
