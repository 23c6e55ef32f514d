"use client";

import { ChevronRight, FileImage, FileText, Folder } from "lucide-react";
import { useMemo } from "react";
import { cn } from "@/lib/cn";
import { pathBasename } from "@/lib/paths";
import type { FileTreeEntry } from "@/lib/project";
import { toneText } from "@/lib/theme/tones";
import { directoriesWithEntries, isRowVisible, rowPadding, treeIcon } from "./tree-rows";

interface SourceTreeProps {
  tree: readonly FileTreeEntry[];
  expanded: ReadonlySet<string>;
  selectedPath: string | null;
  onSelect: (entry: FileTreeEntry) => void;
}

const icons = {
  folder: <Folder size={14} className="shrink-0 text-muted-foreground" />,
  image: <FileImage size={14} className={cn("shrink-0", toneText.green)} />,
  file: <FileText size={14} className={cn("shrink-0", toneText.blue)} />,
};

/** The root's entries as rows, each under the directories above it; every visible row is drawn. */
export function SourceTree({ tree, expanded, selectedPath, onSelect }: SourceTreeProps) {
  const withEntries = useMemo(() => directoriesWithEntries(tree), [tree]);
  return (
    <div className="py-1">
      {tree
        .filter((entry) => isRowVisible(entry.path, expanded))
        .map((entry) => (
          <button
            key={entry.path}
            type="button"
            title={entry.path}
            aria-expanded={entry.isDir ? expanded.has(entry.path) : undefined}
            onClick={() => onSelect(entry)}
            className={cn(
              "flex h-7 w-full items-center gap-1.5 pr-2 text-left font-mono text-sm",
              entry.path === selectedPath
                ? "bg-accent text-foreground"
                : "text-muted-foreground hover:bg-accent/50 hover:text-foreground",
            )}
            style={{ paddingLeft: rowPadding(entry.path) }}
          >
            {entry.isDir ? (
              <ChevronRight
                size={12}
                className={cn(
                  "shrink-0 transition-transform",
                  expanded.has(entry.path) && "rotate-90",
                  !withEntries.has(entry.path) && "opacity-35",
                )}
              />
            ) : (
              <span className="w-3 shrink-0" />
            )}
            {icons[treeIcon(entry)]}
            <span className="min-w-0 truncate">{pathBasename(entry.path)}</span>
          </button>
        ))}
    </div>
  );
}
