import { readSessionValue } from "@/lib/session-storage";

export const REVIEW_PANEL_WIDTH_KEY = "kestrow-review-panel-width";
const MIN_WIDTH = 720;
// The drawer leaves this much of the window beside it, unless that would make it narrower than the minimum.
const WINDOW_MARGIN = 72;
const DEFAULT_SHARE = 0.52;

export function clampReviewPanelWidth(width: number): number {
  return Math.min(Math.max(MIN_WIDTH, window.innerWidth - WINDOW_MARGIN), Math.max(MIN_WIDTH, width));
}

/** The stored width, clamped; nothing usable stored gives a share of the window. */
export function readReviewPanelWidth(): number {
  const stored = Number.parseInt(readSessionValue(REVIEW_PANEL_WIDTH_KEY) ?? "", 10);
  return clampReviewPanelWidth(Number.isNaN(stored) ? Math.round(DEFAULT_SHARE * window.innerWidth) : stored);
}
