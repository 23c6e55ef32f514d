import { VirtualRowList } from "@/components/frame/virtual-row-list";
import type { FileChange } from "@/lib/project";
import { cn } from "@/lib/cn";
import { pathBasename, pathDirname } from "@/lib/paths";
import { ChangeCounts, statusTone } from "./change-counts";

/** How a change is named beside its path. */
export function changeLabel(change: FileChange): string {
  if (change.isUntracked) return "new";
  if (change.status.includes("D")) return "deleted";
  if (change.status.includes("R")) return "renamed";
  if (change.status.includes("A")) return "added";
  return "modified";
}

export function FileStatusLetter({ change }: { change: FileChange }) {
  const letter = change.isUntracked ? "U" : (change.status[0] ?? "M");
  return (
    <span className={cn("w-4 shrink-0 text-center font-mono text-xs font-semibold", statusTone(change.status))}>
      {letter}
    </span>
  );
}

export interface ChangedFileListProps {
  files: FileChange[];
  selectedPath: string | null;
  onSelect: (path: string) => void;
}

// Every row is this high, so the list can mount only those in view: a folder of build output can list
// hundreds of thousands of changes.
const ROW_HEIGHT = 44;

export function ChangedFileList({ files, selectedPath, onSelect }: ChangedFileListProps) {
  if (files.length === 0) return <div className="p-4 text-xs text-muted-foreground">Working tree clean.</div>;
  return (
    <VirtualRowList
      items={files}
      rowHeight={ROW_HEIGHT}
      keyOf={(change) => change.path}
      renderRow={(change) => (
        <button
          type="button"
          onClick={() => onSelect(change.path)}
          style={{ height: ROW_HEIGHT }}
          className={cn(
            "flex w-full items-center gap-2 px-3 text-left text-xs hover:bg-accent",
            change.path === selectedPath && "bg-accent text-accent-foreground",
          )}
        >
          <FileStatusLetter change={change} />
          <span className="min-w-0 flex-1">
            <span className="block truncate font-medium">{pathBasename(change.path)}</span>
            <span className="block truncate text-muted-foreground">
              {change.oldPath !== null ? `${change.oldPath} -> ${change.path}` : pathDirname(change.path)}
            </span>
          </span>
          <ChangeCounts change={change} />
        </button>
      )}
    />
  );
}
