"use client";

import { useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { ConflictResolverDialog } from "@/components/conflicts/conflict-resolver-dialog";
import { useFocusTrap } from "@/hooks/use-focus-trap";
import { useActiveRootPath, useSessionActions } from "@/hooks/use-sessions";
import { useTheme } from "@/hooks/use-theme";
import { cn } from "@/lib/cn";
import { resultMessage, type CommandResult } from "@/lib/command-result";
import type { CommitInfo } from "@/lib/git";
import { ChangesView } from "./changes-view";
import { CherryPickDialog } from "./cherry-pick-dialog";
import { CommitGraph } from "./commit-graph";
import { GitLensEmptyState } from "./git-lens-empty-state";
import { GitLensHeader } from "./git-lens-header";
import { defaultCherryPickTarget, filterCommits, type BranchScope, type GitLensTab } from "./git-lens-model";
import { GitLensSkeleton } from "./git-lens-skeleton";
import { GitLensToolbar } from "./git-lens-toolbar";
import { HistoryView } from "./history-view";
import { ResultBanner } from "./result-banner";
import { ReuseTerminalDialog } from "./reuse-terminal-dialog";
import { LOAD_FAILED, useFileDiff, useGitLensData } from "./use-git-lens-data";
import { useCherryPick, useGitLensOperations, useOpenInTerminal } from "./use-git-lens-operations";
import { WorktreesView } from "./worktrees-view";

export interface GitLensPanelProps {
  isOpen: boolean;
  onClose: () => void;
}

const RESULT_LIFETIME_MS = 5000;

const tabs: Array<{ id: GitLensTab; label: string }> = [
  { id: "changes", label: "Changes" },
  { id: "history", label: "History" },
  { id: "worktrees", label: "Worktrees" },
  { id: "graph", label: "Graph" },
];

/** An operation's result, cleared 5 s after it was shown; a newer result starts the time again. */
function useOperationResult() {
  const [result, setResult] = useState<CommandResult | null>(null);
  useEffect(() => {
    if (result === null) return;
    const timer = setTimeout(() => setResult(null), RESULT_LIFETIME_MS);
    return () => clearTimeout(timer);
  }, [result]);
  return [result, setResult] as const;
}

/** The repository of the active project: its facts, changes, history, worktrees and graph, and git's operations on it. */
export function GitLensPanel({ isOpen, onClose }: GitLensPanelProps) {
  const { workspaceId, workspaceName, activeSessionId, rootPath } = useActiveRootPath();
  const sessions = useSessionActions();
  const { preset, monacoThemeId } = useTheme();
  const [tab, setTab] = useState<GitLensTab>("graph");
  const [branchScope, setBranchScope] = useState<BranchScope>("all");
  const [query, setQuery] = useState("");
  const [zoom, setZoom] = useState(1);
  const [error, setError] = useState<string | null>(null);
  const [result, showResult] = useOperationResult();
  const [cherryPickCommit, setCherryPickCommit] = useState<CommitInfo | null>(null);
  const [cherryPickTarget, setCherryPickTarget] = useState("");
  const [isConflictDialogOpen, setConflictDialogOpen] = useState(false);
  const panel = useRef<HTMLDivElement>(null);
  useFocusTrap(panel, isOpen);

  const { data, isReady, isLoading, loadFailed, selectedPath, setSelectedPath, load } = useGitLensData(isOpen, rootPath, branchScope, setError);
  const diff = useFileDiff(isOpen, rootPath, selectedPath, data.status, setError);
  const localBranches = useMemo(() => data.branches.filter((branch) => !branch.isRemote), [data.branches]);
  const commits = useMemo(() => filterCommits(data.commits, query), [data.commits, query]);

  const context = {
    rootPath,
    branches: data.branches,
    setError,
    showResult,
    reload: load,
    openConflicts: () => setConflictDialogOpen(true),
    clearSelection: () => setSelectedPath(null),
  };
  const operations = useGitLensOperations(context);
  const cherryPick = useCherryPick({ ...context, closeDialog: () => setCherryPickCommit(null) });
  const terminal = useOpenInTerminal({
    isOpen,
    rootPath,
    workspaceId,
    activeSessionId,
    setError,
    reload: load,
    onClose,
    addSession: sessions.addSession,
    setActiveSession: sessions.setActiveSession,
    updateSessionSourcePath: sessions.updateSessionSourcePath,
    updateSessionTitle: sessions.updateSessionTitle,
  });

  if (!isOpen) return null;

  const openCherryPick = (commit: CommitInfo) => {
    setCherryPickCommit(commit);
    setCherryPickTarget(defaultCherryPickTarget(localBranches));
  };

  let content: ReactNode;
  if (!isReady) content = <GitLensSkeleton />;
  else if (!rootPath) content = <GitLensEmptyState title="No active project" message="Choose a workspace or terminal source path." />;
  else if (isLoading && data.summary === null) content = <GitLensSkeleton />;
  else if (loadFailed) content = <GitLensEmptyState title={LOAD_FAILED} message={rootPath} />;
  else if (data.summary && !data.summary.isGitRepo) content = <GitLensEmptyState title="Not a Git repository" message={rootPath} />;
  else if (tab === "changes") {
    content = (
      <ChangesView
        status={data.status}
        selectedPath={selectedPath}
        onSelect={setSelectedPath}
        textsKey={diff.textsKey}
        oldContent={diff.oldContent}
        newContent={diff.newContent}
        binary={diff.binary}
        isLoadingFile={diff.isLoadingFile}
        editorTokens={preset.editorTokens}
      />
    );
  } else if (tab === "history") content = <HistoryView commits={commits} onCherryPick={openCherryPick} />;
  else if (tab === "worktrees") {
    content = (
      <WorktreesView
        branches={data.branches}
        worktrees={data.worktrees}
        openingBranch={terminal.openingBranch}
        currentBranch={data.summary?.branch ?? ""}
        mergingBranch={operations.mergingBranch}
        rebasingBranch={operations.rebasingBranch}
        onMerge={operations.merge}
        onRebase={operations.rebase}
        onUse={terminal.open}
      />
    );
  } else content = <CommitGraph commits={commits} zoom={zoom} onCherryPick={openCherryPick} />;

  return (
    <>
      <div className="animate-panel-backdrop fixed inset-0 z-[500] bg-black/70 backdrop-blur-sm" onClick={onClose} />
      {/* The soft glow is three rings without blur: a blurred shadow this large is painted again at every
          frame of the entry animation, which on a window painted without a GPU doubled each frame's time and
          held the content back. */}
      <div
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-label="Git Lens"
        className="animate-panel-pop fixed inset-6 z-[510] flex flex-col overflow-hidden rounded-2xl border border-emerald-500/50 bg-popover shadow-[0_0_0_1px_rgba(16,185,129,0.18),0_0_0_4px_rgba(16,185,129,0.1),0_0_0_9px_rgba(16,185,129,0.05)]"
      >
        <GitLensHeader
          summary={data.summary}
          workspaceName={workspaceName ?? null}
          branches={data.branches}
          rootPath={rootPath}
          switchingBranch={operations.switchingBranch}
          onSwitchBranch={operations.switchBranch}
          hasConflicts={data.hasConflicts}
          onResolveConflicts={() => setConflictDialogOpen(true)}
          runningOperation={operations.runningOperation}
          onSync={operations.sync}
          onClose={onClose}
        />
        <div role="tablist" className="flex gap-1 border-b px-4">
          {tabs.map(({ id, label }) => (
            <button
              key={id}
              type="button"
              role="tab"
              aria-selected={tab === id}
              onClick={() => setTab(id)}
              className={cn(
                "border-b-2 px-3 py-2 text-sm",
                tab === id ? "border-orange-400 text-foreground" : "border-transparent text-muted-foreground hover:text-foreground",
              )}
            >
              {label}
            </button>
          ))}
        </div>
        <GitLensToolbar
          branchScope={branchScope}
          onBranchScope={setBranchScope}
          query={query}
          onQuery={setQuery}
          zoom={zoom}
          onZoom={setZoom}
          isLoading={isLoading}
          onRefresh={() => void load()}
          commitCount={commits.length}
          branchCount={data.branches.length}
        />
        {/* A failure of the load that started with the opening shows with the content, once the delay is over. */}
        {error && isReady && <ResultBanner tone="error" message={error} onDismiss={() => setError(null)} />}
        {result && (
          <ResultBanner tone={result.success ? "success" : "error"} message={resultMessage(result)} onDismiss={() => showResult(null)} />
        )}
        <div className="min-h-0 flex-1 overflow-hidden">{content}</div>
      </div>
      {cherryPickCommit && (
        <CherryPickDialog
          commit={cherryPickCommit}
          localBranches={localBranches}
          target={cherryPickTarget}
          onTarget={setCherryPickTarget}
          isPicking={cherryPick.isPicking}
          onConfirm={() => void cherryPick.pick(cherryPickCommit, cherryPickTarget)}
          onClose={() => setCherryPickCommit(null)}
        />
      )}
      {terminal.question && <ReuseTerminalDialog question={terminal.question} onAnswer={terminal.answer} />}
      {isConflictDialogOpen && rootPath && (
        <ConflictResolverDialog
          activeProjectPath={rootPath}
          monacoThemeId={monacoThemeId}
          onClose={() => setConflictDialogOpen(false)}
          onMergeComplete={() => void load()}
        />
      )}
    </>
  );
}
