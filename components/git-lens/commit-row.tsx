import { GitBranch } from "lucide-react";
import { cn } from "@/lib/cn";
import type { CommitInfo } from "@/lib/git";
import { refBadgeClass } from "./ref-badge";

const MAX_BADGES = 3;
// The indent of a row without a graph column, as in the History tab.
const PLAIN_INDENT = 20;

export function isMergeCommit(commit: CommitInfo): boolean {
  return commit.parents.length > 1 || commit.subject.toLowerCase().startsWith("merge ");
}

interface CommitRowProps {
  commit: CommitInfo;
  rowHeight: number;
  graphWidth?: number;
  onCherryPick: (commit: CommitInfo) => void;
}

/**
 * One commit, exactly one row high so that a long list can mount only the rows in view. In a narrow panel the
 * badges and the author give way four times as fast as the subject, which keeps at least 6rem, and the time,
 * the hash and the Cherry-pick button stay whole.
 */
export function CommitRow({ commit, rowHeight, graphWidth = 0, onCherryPick }: CommitRowProps) {
  return (
    <div
      className="flex items-center gap-3 overflow-hidden pr-3 font-mono text-xs hover:bg-accent/30"
      style={{ height: rowHeight, paddingLeft: graphWidth || PLAIN_INDENT }}
    >
      {commit.refs.slice(0, MAX_BADGES).map((ref) => (
        <span
          key={ref}
          title={ref}
          className={cn("max-w-40 min-w-12 shrink-[4] truncate rounded border px-1.5 py-0.5 text-[10px]", refBadgeClass(ref))}
        >
          {ref}
        </span>
      ))}
      <span
        className={cn(
          "min-w-24 flex-auto truncate text-sm font-bold",
          isMergeCommit(commit) ? "text-foreground/70" : "text-foreground/95",
        )}
      >
        {commit.subject}
      </span>
      <span title={commit.authorName} className="max-w-48 min-w-16 shrink-[4] truncate text-muted-foreground">
        {commit.authorName}
      </span>
      <span className="shrink-0 text-muted-foreground">{commit.relativeTime}</span>
      <span className="shrink-0 text-muted-foreground">{commit.shortHash}</span>
      <button
        type="button"
        title={`Cherry-pick ${commit.shortHash}`}
        aria-label={`Cherry-pick ${commit.shortHash}`}
        onClick={() => onCherryPick(commit)}
        className="flex shrink-0 items-center gap-1 rounded border px-1.5 py-0.5 text-[10px] text-muted-foreground hover:text-foreground"
      >
        <GitBranch size={12} />
        Cherry-pick
      </button>
    </div>
  );
}
