export const MIN_FONT_SIZE = 8;
export const MAX_FONT_SIZE = 24;

export function clampFontSize(size: number): number {
  return Math.min(MAX_FONT_SIZE, Math.max(MIN_FONT_SIZE, size));
}

/** +1 for Ctrl (or Cmd) with "+" or "=", -1 with "-", 0 for any other key. */
export function fontSizeStep(event: Pick<KeyboardEvent, "ctrlKey" | "metaKey" | "key">): number {
  if (!event.ctrlKey && !event.metaKey) return 0;
  if (event.key === "+" || event.key === "=") return 1;
  if (event.key === "-") return -1;
  return 0;
}
