"use client";

import { useCallback, useEffect, useRef, useState } from "react";
import { MAX_SESSIONS_PER_WORKSPACE } from "@/components/terminal/grid-shape";
import { isSessionBusy } from "@/components/terminal/session-busy";
import type { CommandResult } from "@/lib/command-result";
import { failureMessage } from "@/lib/failure-message";
import { afterFrames } from "@/lib/scheduling";
import { findSession, useSessionStore } from "@/stores/session-store";
import {
  checkoutGitLensBranch,
  cherryPickGitLensCommit,
  ensureGitLensWorktree,
  getConflictedFiles,
  mergeGitLensBranch,
  rebaseGitLensBranch,
  runGitLensSync,
  worktreeFolderExists,
  type BranchInfo,
  type CommitInfo,
  type SyncOperation,
} from "@/lib/git";
import type { BranchCard } from "./git-lens-model";

/** Two frames, so that a busy state is drawn before a command holds the page up. */
function waitForPaint(): Promise<void> {
  return new Promise((resolve) => afterFrames(2, resolve));
}

interface OperationContext {
  rootPath: string | undefined;
  branches: BranchInfo[];
  setError: (error: string | null) => void;
  showResult: (result: CommandResult | null) => void;
  reload: () => Promise<void>;
  openConflicts: () => void;
  clearSelection: () => void;
}

/**
 * The git operations of the panel. Each kind guards only against itself. Every operation that git answered
 * reloads the panel whatever it says, since a failed pull or pick may still switch branch or leave
 * conflicts, and the operations that can stop on conflicts look for them afterwards.
 */
export function useGitLensOperations(context: OperationContext) {
  const { rootPath, setError, showResult, reload, openConflicts } = context;
  const [runningOperation, setRunningOperation] = useState<SyncOperation | null>(null);
  const [switchingBranch, setSwitchingBranch] = useState<string | null>(null);
  const [mergingBranch, setMergingBranch] = useState<string | null>(null);
  const [rebasingBranch, setRebasingBranch] = useState<string | null>(null);
  const running = useRef({ sync: false, switch: false, branchOperation: false });

  const openConflictsIfAny = useCallback(async () => {
    if (rootPath && (await getConflictedFiles(rootPath)).length > 0) openConflicts();
  }, [rootPath, openConflicts]);

  const sync = async (operation: SyncOperation) => {
    if (!rootPath || running.current.sync) return;
    running.current.sync = true;
    setRunningOperation(operation);
    showResult(null);
    setError(null);
    try {
      await waitForPaint();
      showResult(await runGitLensSync(rootPath, operation));
      await reload();
      if (operation === "pull") await openConflictsIfAny();
    } catch (failure) {
      setError(failureMessage(failure, `Failed to ${operation}`));
    } finally {
      running.current.sync = false;
      setRunningOperation(null);
    }
  };

  const switchBranch = async (name: string) => {
    if (!rootPath || name === "" || running.current.switch) return;
    const branch = context.branches.find((each) => each.name === name);
    if (!branch || branch.isCurrent) return;
    running.current.switch = true;
    setSwitchingBranch(name);
    showResult(null);
    setError(null);
    try {
      const result = await checkoutGitLensBranch(rootPath, branch.name, branch.isRemote);
      showResult(result);
      if (result.success) {
        context.clearSelection();
        await reload();
      }
    } catch (failure) {
      // The refusal of a name (one that begins with "-", say) does not repeat it: the text names the branch.
      setError(failureMessage(failure, `Failed to switch branch to '${name}'`));
    } finally {
      running.current.switch = false;
      setSwitchingBranch(null);
    }
  };

  const runBranchOperation = async (
    markBusy: (name: string | null) => void,
    name: string,
    call: (root: string) => Promise<CommandResult>,
    fixedText: string,
  ) => {
    if (!rootPath || running.current.branchOperation) return;
    running.current.branchOperation = true;
    markBusy(name);
    showResult(null);
    setError(null);
    try {
      showResult(await call(rootPath));
      await openConflictsIfAny();
    } catch (failure) {
      setError(failureMessage(failure, fixedText));
    } finally {
      running.current.branchOperation = false;
      markBusy(null);
      await reload();
    }
  };

  const merge = (from: string, to: string) =>
    runBranchOperation(setMergingBranch, from, (root) => mergeGitLensBranch(root, from, to), "An error occurred during merge");
  const rebase = (upstream: string, branch: string) =>
    runBranchOperation(
      setRebasingBranch,
      upstream,
      (root) => rebaseGitLensBranch(root, upstream, branch),
      "An error occurred during rebase",
    );

  return { runningOperation, switchingBranch, mergingBranch, rebasingBranch, sync, switchBranch, merge, rebase, openConflictsIfAny };
}

interface CherryPickContext extends OperationContext {
  closeDialog: () => void;
}

/**
 * Picks a commit onto a branch. The panel reloads whatever git answered; when the pick stopped on
 * conflicts, its dialog closes (it sits above the resolver) and the resolver opens.
 */
export function useCherryPick(context: CherryPickContext) {
  const [isPicking, setPicking] = useState(false);
  const picking = useRef(false);
  const pick = async (commit: CommitInfo | null, target: string) => {
    const { rootPath } = context;
    if (!rootPath || !commit || target === "" || picking.current) return;
    picking.current = true;
    setPicking(true);
    context.showResult(null);
    context.setError(null);
    try {
      await waitForPaint();
      const result = await cherryPickGitLensCommit(rootPath, commit.hash, target);
      context.showResult(result);
      if (result.success) {
        context.closeDialog();
        context.clearSelection();
      }
      await context.reload();
      if ((await getConflictedFiles(rootPath)).length > 0) {
        context.closeDialog();
        context.openConflicts();
      }
    } catch (failure) {
      context.setError(failureMessage(failure, "Failed to cherry-pick commit"));
    } finally {
      picking.current = false;
      setPicking(false);
    }
  };
  return { isPicking, pick };
}

interface UseInTerminalContext {
  isOpen: boolean;
  rootPath: string | undefined;
  workspaceId: string | undefined;
  activeSessionId: string | undefined;
  setError: (error: string | null) => void;
  reload: () => Promise<void>;
  onClose: () => void;
  addSession: (workspaceId: string, sourcePath?: string) => { id: string };
  setActiveSession: (id: string) => void;
  updateSessionSourcePath: (id: string, path: string) => void;
  updateSessionTitle: (id: string, title: string) => void;
}

/** Asked before a session that runs something is moved to a worktree, which starts its shell again there. */
export interface ReuseQuestion {
  sessionTitle: string;
  folder: string;
  /** Whether the workspace has room for another terminal, which "No" opens instead. */
  canOpenNew: boolean;
}

/** "end": end what runs and reuse the session; "keep": leave it running; "cancel": do nothing. */
export type ReuseAnswer = "end" | "keep" | "cancel";

/**
 * Points the workspace's terminal at a branch's worktree, creating the worktree when the branch has none. An
 * idle shell is reused; a session that runs a program, or an agent's, is reused only when the user agrees to
 * end what runs, and otherwise the worktree gets a new terminal where the workspace has room for one.
 */
export function useOpenInTerminal(context: UseInTerminalContext) {
  const [openingBranch, setOpeningBranch] = useState<string | null>(null);
  const [question, setQuestion] = useState<ReuseQuestion | null>(null);
  const answerQuestion = useRef<((answer: ReuseAnswer) => void) | null>(null);
  const opening = useRef(false);

  const answer = useCallback((reply: ReuseAnswer) => {
    answerQuestion.current?.(reply);
    answerQuestion.current = null;
    setQuestion(null);
  }, []);
  const ask = (asked: ReuseQuestion) =>
    new Promise<ReuseAnswer>((resolve) => {
      answerQuestion.current = resolve;
      setQuestion(asked);
    });

  // A question left open when the panel closes is withdrawn, and nothing changes.
  useEffect(() => {
    if (!context.isOpen) answer("cancel");
  }, [context.isOpen, answer]);

  // The session the worktree opens in, or null when it opens in none.
  const chooseSession = async (workspaceId: string, path: string): Promise<string | null> => {
    const session = context.activeSessionId ? findSession(context.activeSessionId) : undefined;
    if (!session) return context.addSession(workspaceId, path).id;
    if (!(await isSessionBusy(session.id))) return session.id;
    const canOpenNew = useSessionStore.getState().getSessionsByWorkspace(workspaceId).length < MAX_SESSIONS_PER_WORKSPACE;
    const reply = await ask({ sessionTitle: session.title, folder: path, canOpenNew });
    if (reply === "end") return session.id;
    if (reply === "keep" && canOpenNew) return context.addSession(workspaceId, path).id;
    return null;
  };

  const open = async (card: BranchCard) => {
    const { rootPath, workspaceId } = context;
    if (!rootPath || !workspaceId || opening.current) return;
    opening.current = true;
    setOpeningBranch(card.branch.name);
    context.setError(null);
    try {
      const path = card.worktree?.path ?? (await ensureGitLensWorktree(rootPath, card.branch.name, card.branch.isRemote)).path;
      // A listed worktree may have lost its folder (the same entry comes back when one is ensured for it);
      // a terminal moved there would start nowhere.
      if (!(await worktreeFolderExists(path))) {
        context.setError(`The worktree folder ${path} no longer exists. Run "git worktree prune" to forget it, then open the branch again.`);
        return;
      }
      const sessionId = await chooseSession(workspaceId, path);
      if (sessionId !== null) {
        context.updateSessionSourcePath(sessionId, path);
        context.updateSessionTitle(sessionId, card.title);
        context.setActiveSession(sessionId);
        context.onClose();
      }
      if (!card.worktree) await context.reload();
    } catch (failure) {
      context.setError(failureMessage(failure, "Failed to open branch in terminal"));
    } finally {
      opening.current = false;
      setOpeningBranch(null);
    }
  };
  return { openingBranch, question, answer, open };
}
