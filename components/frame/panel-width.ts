export interface WidthBounds {
  defaultWidth: number;
  minWidth: number;
  maxWidth: number;
}

export function clampWidth(width: number, { minWidth, maxWidth }: WidthBounds): number {
  return Math.min(maxWidth, Math.max(minWidth, width));
}

/**
 * The width a panel starts with from its stored text: the leading whole number ("300px" gives 300), clamped
 * to the bounds. Nothing stored, or text that does not begin with a number, gives the default unclamped.
 */
export function initialPanelWidth(stored: string | null, bounds: WidthBounds): number {
  const value = stored === null ? Number.NaN : Number.parseInt(stored, 10);
  return Number.isNaN(value) ? bounds.defaultWidth : clampWidth(value, bounds);
}
