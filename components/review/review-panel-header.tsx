import { ChevronRight, Ellipsis, Folder, GitBranch, GitCompare, Plus, RefreshCcw, type LucideIcon } from "lucide-react";
import { cn } from "@/lib/cn";
import type { ProjectStatus } from "@/lib/project";
import { LineCount } from "./change-counts";
import type { ReviewViewMode } from "./use-review-state";

interface IconButtonProps {
  label: string;
  title?: string;
  icon: LucideIcon;
  text?: string;
  active?: boolean;
  disabled?: boolean;
  spinning?: boolean;
  onClick?: () => void;
}

function IconButton({ label, title, icon: Icon, text, active, disabled, spinning, onClick }: IconButtonProps) {
  return (
    <button
      type="button"
      aria-label={label}
      title={title}
      disabled={disabled}
      onClick={onClick}
      className={cn(
        "flex h-8 items-center gap-1.5 rounded-md px-2 text-xs text-muted-foreground hover:bg-accent hover:text-foreground disabled:cursor-not-allowed disabled:opacity-40",
        active && "bg-accent text-accent-foreground",
      )}
    >
      <Icon className={cn("size-4", spinning && "animate-spin")} aria-hidden="true" />
      {text}
    </button>
  );
}

export interface ReviewPanelHeaderProps {
  status: ProjectStatus | null;
  mode: ReviewViewMode;
  isLoading: boolean;
  canRefresh: boolean;
  onRefresh: () => void;
  onModeChange: (mode: ReviewViewMode) => void;
  onHide: () => void;
}

function BranchSummary({ status }: { status: ProjectStatus }) {
  return (
    <div className="flex min-w-0 items-center gap-2 text-xs">
      <GitBranch className="size-4 shrink-0 text-muted-foreground" aria-hidden="true" />
      <span className="text-muted-foreground">Branch</span>
      <LineCount kind="added" count={status.additions} />
      <LineCount kind="deleted" count={status.deletions} />
      <span className="truncate font-medium">{status.branch ?? "HEAD"}</span>
      {status.upstream !== null && <span className="truncate text-muted-foreground">→ {status.upstream}</span>}
    </div>
  );
}

export function ReviewPanelHeader({ status, mode, isLoading, canRefresh, onRefresh, onModeChange, onHide }: ReviewPanelHeaderProps) {
  const isGitRepo = status?.isGitRepo === true;
  return (
    <div className="shrink-0 border-b border-border">
      <div className="flex h-16 items-center gap-2 px-4">
        <div className="flex items-center gap-2 rounded-md bg-accent px-2.5 py-1.5 text-sm font-medium text-accent-foreground">
          <GitCompare className="size-4" aria-hidden="true" />
          Review
        </div>
        <IconButton label="New review" icon={Plus} />
        <div className="flex-1" />
        <IconButton label="Hide review panel" title="Hide review panel" icon={ChevronRight} onClick={onHide} />
      </div>
      <div className="flex min-h-12 items-center gap-2 px-4 pb-2">
        <div className="min-w-0 flex-1">
          {isGitRepo ? <BranchSummary status={status} /> : <span className="text-xs text-muted-foreground">File preview</span>}
        </div>
        <IconButton
          label="Refresh review"
          title="Refresh"
          icon={RefreshCcw}
          spinning={isLoading}
          disabled={!canRefresh || isLoading}
          onClick={onRefresh}
        />
        <IconButton label="More" title="More" icon={Ellipsis} />
        {isGitRepo && (
          <IconButton
            label="Review changes"
            icon={GitCompare}
            text="Review changes"
            active={mode === "review"}
            onClick={() => onModeChange("review")}
          />
        )}
        <IconButton
          label="Preview files"
          icon={Folder}
          text="Preview files"
          active={mode === "files"}
          onClick={() => onModeChange("files")}
        />
      </div>
    </div>
  );
}
