import { pathBasename } from "@/lib/paths";
import type { FileTreeEntry } from "@/lib/project";

// How the source tree draws its flat list of entries. Paths are relative to the root, with "/" separators.

/** Top-level entries always show; a deeper one only while every directory above it is expanded. */
export function isRowVisible(path: string, expanded: ReadonlySet<string>): boolean {
  for (let slash = path.indexOf("/"); slash !== -1; slash = path.indexOf("/", slash + 1)) {
    if (!expanded.has(path.slice(0, slash))) return false;
  }
  return true;
}

/** Left padding of a row in pixels: 10, and 14 more for each directory above the entry. */
export function rowPadding(path: string): number {
  const depth = path.split("/").length - 1;
  return 10 + 14 * depth;
}

export type TreeIcon = "folder" | "image" | "file";

const imageEndings = [".png", ".jpg", ".jpeg", ".webp", ".gif", ".svg", ".ico"];

export function treeIcon(entry: Pick<FileTreeEntry, "path" | "isDir">): TreeIcon {
  if (entry.isDir) return "folder";
  const name = pathBasename(entry.path).toLowerCase();
  return imageEndings.some((ending) => name.endsWith(ending)) ? "image" : "file";
}

/** The directories that some entry of the list lies directly inside. */
export function directoriesWithEntries(tree: readonly FileTreeEntry[]): Set<string> {
  const parents = new Set<string>();
  for (const entry of tree) {
    const slash = entry.path.lastIndexOf("/");
    if (slash !== -1) parents.add(entry.path.slice(0, slash));
  }
  return parents;
}
