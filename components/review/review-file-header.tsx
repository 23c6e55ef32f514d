import { FileText } from "lucide-react";
import type { FileChange } from "@/lib/project";
import { ChangeCounts } from "./change-counts";

export interface ReviewFileHeaderProps {
  path: string | null;
  /** The change whose counts are shown, when the file is one. */
  change?: FileChange;
  label?: string;
}

export function ReviewFileHeader({ path, change, label }: ReviewFileHeaderProps) {
  return (
    <div className="flex h-10 shrink-0 items-center gap-2 border-b border-border px-3 text-xs">
      <FileText className="size-4 shrink-0 text-muted-foreground" aria-hidden="true" />
      <span className="min-w-0 truncate font-medium">{path ?? "No file selected"}</span>
      {change && <ChangeCounts change={change} />}
      {label !== undefined && (
        <span className="rounded border border-border px-1.5 py-0.5 text-[10px] uppercase text-muted-foreground">
          {label}
        </span>
      )}
    </div>
  );
}
