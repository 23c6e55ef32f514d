import { CircleAlert, Download, GitBranch, GitGraph, LoaderCircle, RefreshCcw, Upload, User, X } from "lucide-react";
import type { ReactNode } from "react";
import { cn } from "@/lib/cn";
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

interface GitLensChipProps {
  icon: ReactNode;
  title?: string;
  /** How narrow the chip may become, as a class: wide enough for what it shows beside the name. */
  minWidthClassName?: string;
  children: ReactNode;
}

// A long name is cut short at 16rem, and further, down to the chip's least width, where the facts' line is
// short of room.
function GitLensChip({ icon, title, minWidthClassName = "min-w-24", children }: GitLensChipProps) {
  return (
    <div
      title={title}
      className={cn(
        "flex max-w-64 items-center gap-2 overflow-hidden rounded-lg border bg-background/60 px-2.5 py-1 text-xs whitespace-nowrap",
        minWidthClassName,
      )}
    >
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
  // A select whose options were put in after it was first drawn (it is drawn before the branches load, with
  // none) goes on drawing its first option once one was chosen from its menu, whatever its value becomes.
  // One made anew for each list of options (the detached entry too) has them from the start and draws its
  // value.
  const optionsKey = [showsDetached ? value : "", ...branches.map((branch) => branch.fullName)].join("\n");
  return (
    <label className="flex min-w-28 items-center gap-1.5 rounded-lg border bg-background/60 px-2 py-1 text-xs">
      {switchingBranch !== null ? <LoaderCircle size={14} className="shrink-0 animate-spin" /> : <GitBranch size={14} className="shrink-0" />}
      <select
        key={optionsKey}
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
 * The repository's facts on one line on the left, their chips cut short where room runs out, and its buttons
 * on the right, always whole. Where the facts would get less than 36rem beside them (a window towards 800 px),
 * the buttons move onto a second line of their own and the facts take the whole width; only a line of facts
 * too long even then scrolls sideways.
 */
export function GitLensHeader(props: GitLensHeaderProps) {
  const { summary } = props;
  const repoName = summary?.repoName || props.workspaceName || "Workspace";
  const branch = summary?.branch ?? "No branch";
  const author = summary?.authorName ?? "Git user";
  return (
    <div className="flex flex-wrap items-center gap-2 border-b px-4 py-3">
      <div className="flex min-w-0 flex-[1_1_36rem] items-center gap-2 overflow-x-auto">
        <GitLensChip title={repoName} icon={<GitGraph size={14} className={toneText.emerald} />}>
          <span className="truncate font-semibold">{repoName}</span>
        </GitLensChip>
        <GitLensChip title={branch} minWidthClassName="min-w-32" icon={<span className="block size-2 rounded-full bg-green-500" />}>
          <span className="truncate">{branch}</span>
          <span className="shrink-0 text-muted-foreground">
            {summary?.upstream ? `${summary.ahead}↑ ${summary.behind}↓` : "local"}
          </span>
        </GitLensChip>
        <BranchSelect {...props} />
        <GitLensChip title={author} icon={<User size={14} />}>
          <span className="truncate">{author}</span>
        </GitLensChip>
        <GitLensChip icon={<GitBranch size={14} />}>
          <span className="truncate">{summary?.head ?? "HEAD"}</span>
        </GitLensChip>
        <span title={props.rootPath} className="min-w-24 flex-1 basis-0 truncate text-xs text-muted-foreground">
          {props.rootPath}
        </span>
      </div>
      <div className="ml-auto flex shrink-0 items-center gap-2">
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
