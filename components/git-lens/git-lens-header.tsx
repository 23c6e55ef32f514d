import { CircleAlert, Download, GitBranch, GitGraph, LoaderCircle, RefreshCcw, Upload, User, X } from "lucide-react";
import type { ReactNode } from "react";
import type { BranchInfo, GitSummary, SyncOperation } from "@/lib/git";
import { toneChip, toneText } from "@/lib/theme/tones";

interface GitLensHeaderProps {
  summary: GitSummary | null;
  workspaceName: string | null;
  branches: BranchInfo[];
  rootPath: string | undefined;
  switchingBranch: string | null;
  onSwitchBranch: (name: string) => void;
  hasConflicts: boolean;
  onResolveConflicts: () => void;
  runningOperation: SyncOperation | null;
  onSync: (operation: SyncOperation) => void;
  onClose: () => void;
}

// A long name is cut short at 16rem, or at the row's width, rather than pushing the row out.
function GitLensChip({ icon, children }: { icon: ReactNode; children: ReactNode }) {
  return (
    <div className="flex max-w-[min(16rem,100%)] min-w-0 items-center gap-2 rounded-lg border bg-background/60 px-2.5 py-1 text-xs whitespace-nowrap">
      <span className="shrink-0">{icon}</span>
      {children}
    </div>
  );
}

const syncButtons: Array<{ operation: SyncOperation; label: string; icon: ReactNode }> = [
  { operation: "fetch", label: "Fetch", icon: <RefreshCcw size={14} /> },
  { operation: "pull", label: "Pull", icon: <Download size={14} /> },
  { operation: "push", label: "Push", icon: <Upload size={14} /> },
];

function SyncButton({ label, icon, isRunning, isDisabled, onClick }: { label: string; icon: ReactNode; isRunning: boolean; isDisabled: boolean; onClick: () => void }) {
  return (
    <button
      type="button"
      disabled={isDisabled}
      onClick={onClick}
      className="flex shrink-0 items-center gap-1.5 rounded-md border px-2.5 py-1 text-xs hover:bg-accent disabled:opacity-50"
    >
      {isRunning ? <LoaderCircle size={14} className="animate-spin" /> : icon}
      {isRunning ? `${label}ing...` : label}
    </button>
  );
}

/**
 * The branch selector. With no branch checked out (a detached HEAD) it shows the summary's short commit as
 * a disabled choice, rather than letting the first branch look current.
 */
function BranchSelect({ summary, branches, switchingBranch, onSwitchBranch }: Pick<GitLensHeaderProps, "summary" | "branches" | "switchingBranch" | "onSwitchBranch">) {
  const current = branches.find((branch) => branch.isCurrent)?.name;
  const value = current ?? summary?.branch ?? "";
  const showsDetached = current === undefined && value !== "" && !branches.some((branch) => branch.name === value);
  return (
    <label className="flex max-w-full min-w-0 items-center gap-1.5 rounded-lg border bg-background/60 px-2 py-1 text-xs">
      {switchingBranch !== null ? <LoaderCircle size={14} className="animate-spin" /> : <GitBranch size={14} />}
      <select
        title="Switch branch"
        value={value}
        disabled={switchingBranch !== null || branches.length === 0}
        onChange={(event) => onSwitchBranch(event.target.value)}
        className="max-w-48 min-w-0 bg-transparent outline-none"
      >
        {showsDetached && (
          <option value={value} disabled>
            {value}
          </option>
        )}
        {branches.map((branch) => (
          <option key={branch.fullName} value={branch.name}>
            {branch.isRemote ? `${branch.name} (remote)` : branch.name}
          </option>
        ))}
      </select>
    </label>
  );
}

/**
 * The repository's facts on the left, which move onto a second line in a narrow panel, and its buttons on the
 * right, which always stay whole on the first.
 */
export function GitLensHeader(props: GitLensHeaderProps) {
  const { summary } = props;
  return (
    <div className="flex items-start gap-2 border-b px-4 py-3">
      <div className="flex min-w-0 flex-1 flex-wrap items-center gap-2">
        <GitLensChip icon={<GitGraph size={14} className={toneText.emerald} />}>
          <span className="truncate font-semibold">{summary?.repoName || props.workspaceName || "Workspace"}</span>
        </GitLensChip>
        <GitLensChip icon={<span className="block size-2 rounded-full bg-green-500" />}>
          <span className="truncate">{summary?.branch ?? "No branch"}</span>
          <span className="shrink-0 text-muted-foreground">
            {summary?.upstream ? `${summary.ahead}↑ ${summary.behind}↓` : "local"}
          </span>
        </GitLensChip>
        <BranchSelect {...props} />
        <GitLensChip icon={<User size={14} />}>
          <span className="truncate">{summary?.authorName ?? "Git user"}</span>
        </GitLensChip>
        <GitLensChip icon={<GitBranch size={14} />}>
          <span className="truncate">{summary?.head ?? "HEAD"}</span>
        </GitLensChip>
        <span className="min-w-24 flex-1 basis-0 truncate text-xs text-muted-foreground">{props.rootPath}</span>
      </div>
      <div className="flex shrink-0 items-center gap-2">
        {props.hasConflicts && (
          <button
            type="button"
            onClick={props.onResolveConflicts}
            className={`flex shrink-0 animate-pulse items-center gap-1.5 rounded-md border px-2.5 py-1 text-xs ${toneChip.amber}`}
          >
            <CircleAlert size={14} />
            Resolve Conflicts
          </button>
        )}
        {syncButtons.map(({ operation, label, icon }) => (
          <SyncButton
            key={operation}
            label={label}
            icon={icon}
            isRunning={props.runningOperation === operation}
            isDisabled={props.runningOperation !== null}
            onClick={() => props.onSync(operation)}
          />
        ))}
        <div className="mx-1 h-6 w-px shrink-0 bg-border" />
        <button
          type="button"
          aria-label="Close Git Lens"
          onClick={props.onClose}
          className="shrink-0 rounded-md p-1.5 hover:bg-accent"
        >
          <X size={16} />
        </button>
      </div>
    </div>
  );
}
