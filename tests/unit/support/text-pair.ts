import type { FilePair } from "@/lib/project";

/** The backend's answer for a text file's two sides. */
export function textPair(path: string, oldContent: string, newContent: string): FilePair {
  const size = (text: string) => new TextEncoder().encode(text).length;
  return { path, oldContent, newContent, isBinary: false, oldSize: size(oldContent), newSize: size(newContent) };
}
