import { FileText } from "lucide-react";
import { LineCount } from "./change-counts";

export interface ReviewFileHeaderProps {
  path: string | null;
  additions?: number;
  deletions?: number;
  label?: string;
}

export function ReviewFileHeader({ path, additions, deletions, label }: ReviewFileHeaderProps) {
  return (
    <div className="flex h-10 shrink-0 items-center gap-2 border-b border-border px-3 text-xs">
      <FileText className="size-4 shrink-0 text-muted-foreground" aria-hidden="true" />
      <span className="min-w-0 truncate font-medium">{path ?? "No file selected"}</span>
      {typeof additions === "number" && <LineCount kind="added" count={additions} />}
      {typeof deletions === "number" && <LineCount kind="deleted" count={deletions} />}
      {label !== undefined && (
        <span className="rounded border border-border px-1.5 py-0.5 text-[10px] uppercase text-muted-foreground">
          {label}
        </span>
      )}
    </div>
  );
}
