import { RefreshCcw, Search } from "lucide-react";
import { cn } from "@/lib/cn";
import { countText } from "@/lib/count-text";
import { zoomIn, zoomOut, type BranchScope } from "./git-lens-model";

interface GitLensToolbarProps {
  branchScope: BranchScope;
  onBranchScope: (scope: BranchScope) => void;
  query: string;
  onQuery: (query: string) => void;
  zoom: number;
  onZoom: (zoom: number) => void;
  isLoading: boolean;
  onRefresh: () => void;
  commitCount: number;
  branchCount: number;
}

export function GitLensToolbar(props: GitLensToolbarProps) {
  const { zoom, onZoom } = props;
  return (
    <div className="flex items-center gap-3 border-b px-4 py-2 text-xs">
      <select
        aria-label="Branch scope"
        value={props.branchScope}
        onChange={(event) => props.onBranchScope(event.target.value as BranchScope)}
        className="rounded border bg-background px-2 py-1"
      >
        <option value="all">all branches</option>
        <option value="current">current branch</option>
      </select>
      <label className="flex min-w-0 flex-1 items-center gap-2 rounded border bg-background px-2 py-1">
        <Search size={14} className="shrink-0 text-muted-foreground" />
        <input
          value={props.query}
          onChange={(event) => props.onQuery(event.target.value)}
          placeholder="Search commits, author, hash..."
          className="min-w-0 flex-1 bg-transparent outline-none"
        />
      </label>
      <button type="button" aria-label="Zoom out" onClick={() => onZoom(zoomOut(zoom))} className="rounded border px-2">
        -
      </button>
      <span className="w-10 text-center tabular-nums">{Math.round(zoom * 100)}%</span>
      <button type="button" aria-label="Zoom in" onClick={() => onZoom(zoomIn(zoom))} className="rounded border px-2">
        +
      </button>
      <button type="button" aria-label="Refresh" title="Refresh" onClick={props.onRefresh} className="rounded p-1 hover:bg-accent">
        <RefreshCcw size={14} className={cn(props.isLoading && "animate-spin")} />
      </button>
      <span className="shrink-0 text-muted-foreground">{countText(props.commitCount, "commit")}</span>
      <span className="shrink-0 text-muted-foreground">{countText(props.branchCount, "branch", "branches")}</span>
    </div>
  );
}
