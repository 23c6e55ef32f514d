const units = ["B", "KB", "MB", "GB"] as const;

/** A byte count for people: "512 B", "1.5 KB", "1.0 MB", at most in GB ("2048.0 GB"); "0 KB" for 0 or less. */
export function formatBytes(bytes: number): string {
  if (!(bytes > 0)) return "0 KB";
  // Counted rather than taken from a logarithm, which lands just below whole powers of 1024.
  let unit = 0;
  while (unit < units.length - 1 && bytes >= 1024 ** (unit + 1)) unit++;
  const value = bytes / 1024 ** unit;
  return `${unit === 0 ? value.toFixed(0) : value.toFixed(1)} ${units[unit]}`;
}
