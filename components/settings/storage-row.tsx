import { cn } from "@/lib/cn";
import { storageBarColour, storageBarWidth, storageFigure, storageFill } from "./storage-figures";

interface StorageRowProps {
  label: string;
  sizeKB: number;
  onClear: () => void;
  /** This row's own deletion is running. */
  isClearing: boolean;
}

export function StorageRow({ label, sizeKB, onClear, isClearing }: StorageRowProps) {
  const fill = storageFill(sizeKB);
  return (
    <div role="group" aria-label={label} className="space-y-1.5">
      <div className="flex items-center justify-between text-sm">
        <span>{label}</span>
        <span className="flex items-center gap-2">
          <span className="font-mono text-xs text-muted-foreground">{storageFigure(sizeKB)}</span>
          <button
            type="button"
            onClick={onClear}
            disabled={isClearing}
            className="text-xs text-muted-foreground hover:text-foreground disabled:opacity-50"
          >
            {isClearing ? "..." : "Clear"}
          </button>
        </span>
      </div>
      <div className="h-1.5 overflow-hidden rounded-full bg-muted">
        <div
          className={cn("h-full rounded-full", storageBarColour(fill))}
          style={{ width: `${storageBarWidth(fill)}%` }}
        />
      </div>
    </div>
  );
}
