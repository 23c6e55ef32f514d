import { readSessionValue } from "@/lib/session-storage";

// Holds the share of the window's width the user gave the drawer, not its pixels: a width chosen in a small
// window would keep the drawer narrow in a large one.
export const REVIEW_PANEL_WIDTH_KEY = "kestrow-review-panel-width";
const MIN_WIDTH = 720;
// The drawer leaves this much of the window beside it, unless that would make it narrower than the minimum.
const WINDOW_MARGIN = 72;
const DEFAULT_SHARE = 0.52;

export function clampReviewPanelWidth(width: number): number {
  return Math.min(Math.max(MIN_WIDTH, window.innerWidth - WINDOW_MARGIN), Math.max(MIN_WIDTH, width));
}

/** The drawer's width in the window as it is now for a share of it, within the drawer's limits. */
export function reviewPanelWidth(share: number): number {
  return clampReviewPanelWidth(Math.round(share * window.innerWidth));
}

/** The stored share of the window; nothing usable stored gives the default share. */
export function readReviewPanelShare(): number {
  const stored = Number.parseFloat(readSessionValue(REVIEW_PANEL_WIDTH_KEY) ?? "");
  return stored > 0 && stored <= 1 ? stored : DEFAULT_SHARE;
}
