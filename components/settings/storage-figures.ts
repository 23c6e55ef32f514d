// How the Storage tab shows the size of a stored document, given in KiB.

export function storageFigure(sizeKb: number): string {
  return sizeKb < 0.01 ? "~0 KB" : `${sizeKb.toFixed(2)} KB`;
}

/** Percent of the bar that a document fills: 10 KiB fills it. */
export function storageFill(sizeKb: number): number {
  return Math.min((sizeKb / 10) * 100, 100);
}

export function storageBarColour(fill: number): string {
  if (fill > 80) return "bg-red-500";
  if (fill > 50) return "bg-yellow-500";
  return "bg-blue-500";
}

/** The drawn width: never under 4 %, so an empty document still shows a sliver. */
export function storageBarWidth(fill: number): number {
  return Math.max(fill, 4);
}
