"use client";

import { ChevronRight, FileText, Search } from "lucide-react";
import { useMemo, useState } from "react";
import { VirtualRowList } from "@/components/frame/virtual-row-list";
import { cn } from "@/lib/cn";
import { countText } from "@/lib/count-text";
import type { FileTreeEntry } from "@/lib/project";
import { toneText } from "@/lib/theme/tones";

export interface TreeRow {
  entry: FileTreeEntry;
  label: string;
  depth: number;
}

// Every row is this high, so the list mounts only those in view of the many a filter can match.
const ROW_HEIGHT = 24;

const parentOf = (path: string) => path.slice(0, Math.max(0, path.lastIndexOf("/")));
const depthOf = (path: string) => path.split("/").length - 1;

function ancestorsExpanded(path: string, expanded: ReadonlySet<string>): boolean {
  for (let end = path.indexOf("/"); end >= 0; end = path.indexOf("/", end + 1)) {
    if (!expanded.has(path.slice(0, end))) return false;
  }
  return true;
}

/**
 * The rows shown: with a filter, every entry whose path holds it in any case, under its full path; without
 * one, the entries below expanded folders only, under their own names.
 */
export function visibleTreeRows(entries: FileTreeEntry[], filter: string, expanded: ReadonlySet<string>): TreeRow[] {
  const needle = filter.trim().toLowerCase();
  if (needle !== "") {
    return entries
      .filter((entry) => entry.path.toLowerCase().includes(needle))
      .map((entry) => ({ entry, label: entry.path, depth: depthOf(entry.path) }));
  }
  return entries
    .filter((entry) => ancestorsExpanded(entry.path, expanded))
    .map((entry) => ({ entry, label: entry.path.slice(entry.path.lastIndexOf("/") + 1), depth: depthOf(entry.path) }));
}

export interface PreviewFileTreeProps {
  entries: FileTreeEntry[];
  selectedPath: string | null;
  filter: string;
  fileCount: number;
  onFilterChange: (filter: string) => void;
  onSelect: (path: string) => void;
}

export function PreviewFileTree({ entries, selectedPath, filter, fileCount, onFilterChange, onSelect }: PreviewFileTreeProps) {
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(() => new Set());
  const rows = useMemo(() => visibleTreeRows(entries, filter, expanded), [entries, filter, expanded]);
  const foldersWithEntries = useMemo(() => new Set(entries.map((entry) => parentOf(entry.path))), [entries]);

  const toggle = (path: string) =>
    setExpanded((current) => {
      const next = new Set(current);
      if (!next.delete(path)) next.add(path);
      return next;
    });

  return (
    <div className="flex h-full flex-col">
      <div className="shrink-0 space-y-1.5 border-b border-border p-2">
        <label className="flex items-center gap-2 rounded-md border border-border px-2 py-1">
          <Search className="size-3.5 shrink-0 text-muted-foreground" aria-hidden="true" />
          <input
            value={filter}
            onChange={(event) => onFilterChange(event.target.value)}
            placeholder="Filter files..."
            className="min-w-0 flex-1 bg-transparent text-xs outline-none"
          />
        </label>
        <div className="text-[11px] text-muted-foreground">
          {countText(fileCount, "preview file")}
        </div>
      </div>
      <div className="min-h-0 flex-1">
        {rows.length === 0 ? (
          <div className="p-3 text-xs text-muted-foreground">No files match this filter.</div>
        ) : (
          <VirtualRowList
            items={rows}
            rowHeight={ROW_HEIGHT}
            keyOf={(row) => row.entry.path}
            renderRow={({ entry, label, depth }) => {
              const isOpen = expanded.has(entry.path);
              return (
                <button
                  type="button"
                  aria-expanded={entry.isDir ? isOpen : undefined}
                  onClick={() => (entry.isDir ? toggle(entry.path) : onSelect(entry.path))}
                  style={{ height: ROW_HEIGHT, paddingLeft: 16 + 16 * depth }}
                  className={cn(
                    "flex w-full items-center gap-1.5 pr-2 text-left text-xs hover:bg-accent",
                    entry.path === selectedPath && "bg-accent text-accent-foreground",
                  )}
                >
                  {entry.isDir ? (
                    <ChevronRight
                      aria-hidden="true"
                      className={cn(
                        "size-3.5 shrink-0 transition-transform",
                        isOpen && "rotate-90",
                        !foldersWithEntries.has(entry.path) && "opacity-35",
                      )}
                    />
                  ) : (
                    <FileText aria-hidden="true" className={cn("size-3.5 shrink-0", toneText.blue)} />
                  )}
                  <span className="truncate">{label}</span>
                </button>
              );
            }}
          />
        )}
      </div>
    </div>
  );
}
