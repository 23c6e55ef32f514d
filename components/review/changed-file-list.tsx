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

export function ChangedFileList({ files, selectedPath, onSelect }: ChangedFileListProps) {
  if (files.length === 0) return <div className="p-4 text-xs text-muted-foreground">Working tree clean.</div>;
  return (
    <div className="h-full overflow-y-auto py-1">
      {files.map((change) => (
        <button
          key={change.path}
          type="button"
          onClick={() => onSelect(change.path)}
          className={cn(
            "flex w-full items-center gap-2 px-3 py-1.5 text-left text-xs hover:bg-accent",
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
      ))}
    </div>
  );
}
