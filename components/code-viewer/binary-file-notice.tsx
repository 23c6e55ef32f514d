import { formatBytes } from "@/lib/format-bytes";

/** A binary file's sizes: both sides of a diff (null for a side that is absent), or the one file previewed. */
export type BinarySizes = { oldSize: number | null; newSize: number | null } | { size: number };

function sizeText(size: number | null): string {
  return size === null ? "none" : formatBytes(size);
}

export function binaryNoticeText(sizes: BinarySizes): string {
  if ("size" in sizes) return `Binary file not shown (${sizeText(sizes.size)})`;
  return `Binary file not shown (before: ${sizeText(sizes.oldSize)}, now: ${sizeText(sizes.newSize)})`;
}

/** Stands in a viewer's place for a binary file, whose bytes drawn as rows of text would be noise. */
export function BinaryFileNotice({ sizes }: { sizes: BinarySizes }) {
  return (
    <div className="absolute inset-0 flex items-center justify-center bg-[var(--app-editor-background)] px-4 text-center text-sm text-muted-foreground">
      {binaryNoticeText(sizes)}
    </div>
  );
}
