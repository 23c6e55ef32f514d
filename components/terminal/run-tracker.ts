// Turns what agent terminals print into runs: a run starts when the user presses Enter in an agent session
// and ends on a completion marker, on the agent's idle screen, or after 8 seconds of quiet. Each finished run
// is reported to the activity store with the files it created or changed.
import { agentLabelOf, SHELL_AGENT_ID } from "@/lib/agents";
import type { TerminalSession } from "@/lib/documents/terminals";
import { generateId } from "@/lib/id";
import { getProjectFileSnapshot, type FileSnapshotEntry } from "@/lib/project";
import {
  detectAgentFromOutput,
  isAgentIdle,
  markerTailStart,
  removeCompletionMarkers,
  stripAnsi,
} from "@/lib/terminal-text";
import { useActivityStore } from "@/stores/activity-store";
import { useSessionStore } from "@/stores/session-store";
import { useWorkspaceStore } from "@/stores/workspace-store";

export const QUIET_END_MS = 8000;
// A huge project must not hold the user's Enter back for long; a run without its before-snapshot simply
// reports no files.
export const SNAPSHOT_WAIT_MS = 2000;
const OUTPUT_BUFFER_CHARS = 6000;
const MAX_FILE_ITEMS = 25;

export interface AgentRun {
  runId: string;
  rootPath?: string;
  startedAt: number;
  beforeSnapshot: FileSnapshotEntry[] | null;
  hasOutput: boolean;
  idleTimer?: ReturnType<typeof setTimeout>;
  // False for a run found already finished on the idle screen: it never raised the running count.
  counted: boolean;
}

export interface FileChangeItem {
  kind: "file-generated" | "file-modified";
  path: string;
}

/** Files new in `after`, then files whose size or time changed, at most 25; deleted files are not listed. */
export function changedFiles(before: FileSnapshotEntry[], after: FileSnapshotEntry[]): FileChangeItem[] {
  const earlier = new Map(before.map((entry) => [entry.path, entry]));
  const generated: FileChangeItem[] = [];
  const modified: FileChangeItem[] = [];
  for (const entry of after) {
    const old = earlier.get(entry.path);
    if (!old) generated.push({ kind: "file-generated", path: entry.path });
    else if (old.size !== entry.size || old.modifiedMs !== entry.modifiedMs)
      modified.push({ kind: "file-modified", path: entry.path });
  }
  return [...generated, ...modified].slice(0, MAX_FILE_ITEMS);
}

// The snapshot, or null when it fails or takes longer than `waitMs`.
function snapshotWithin(folder: string, waitMs: number): Promise<FileSnapshotEntry[] | null> {
  return new Promise((resolve) => {
    const timer = setTimeout(() => resolve(null), waitMs);
    getProjectFileSnapshot(folder).then(
      (entries) => {
        clearTimeout(timer);
        resolve(entries);
      },
      () => {
        clearTimeout(timer);
        resolve(null);
      },
    );
  });
}

function sessionOf(id: string): TerminalSession | undefined {
  return useSessionStore.getState().sessions.find((session) => session.id === id);
}

function workspaceOf(id: string) {
  return useWorkspaceStore.getState().workspaces.find((workspace) => workspace.id === id);
}

function folderOf(session: TerminalSession): string | undefined {
  return session.sourcePath ?? workspaceOf(session.workspaceId)?.path;
}

export type RunTracker = ReturnType<typeof createRunTracker>;

export function createRunTracker() {
  const runs = new Map<string, AgentRun>();
  const detectedAgents = new Map<string, string>();
  const outputBuffers = new Map<string, string>();
  const completedRuns = new Set<string>();
  // Output held back because its end may be the start of a marker that the next read completes.
  const heldTails = new Map<string, string>();

  function agentOf(session: TerminalSession): string | undefined {
    if (session.agentType && session.agentType !== SHELL_AGENT_ID) return session.agentType;
    return detectedAgents.get(session.id);
  }

  function isAgentSession(sessionId: string): boolean {
    const session = sessionOf(sessionId);
    return session !== undefined && agentOf(session) !== undefined;
  }

  function completeAgentRun(sessionId: string, runId: string, exitCode: number): void {
    const run = runs.get(sessionId);
    if (!run || run.runId !== runId) return;
    clearTimeout(run.idleTimer);
    runs.delete(sessionId);
    completedRuns.add(sessionId);
    if (run.counted) useActivityStore.getState().endAgentRun();

    const session = sessionOf(sessionId);
    if (!session) return;
    useSessionStore.getState().updateSessionContinuity(sessionId, { agentStatus: "resumable" });
    const workspace = workspaceOf(session.workspaceId);
    const agentLabel = agentLabelOf(agentOf(session));
    const activity = useActivityStore.getState();
    activity.notifyRunCompleted({ sessionId, exitCode, agentLabel });
    const where = {
      workspaceId: session.workspaceId,
      workspaceName: workspace?.name ?? "Workspace",
      workspaceColor: workspace?.color,
      sessionId,
      sessionTitle: session.title,
      agentLabel,
      rootPath: run.rootPath,
    };
    activity.addActivity({ kind: "terminal-completed", ...where, durationMs: Date.now() - run.startedAt, exitCode });

    const { rootPath, beforeSnapshot } = run;
    if (!rootPath || !beforeSnapshot) return;
    getProjectFileSnapshot(rootPath).then(
      (after) => {
        for (const file of changedFiles(beforeSnapshot, after))
          useActivityStore.getState().addActivity({ kind: file.kind, ...where, relativePath: file.path });
      },
      () => undefined,
    );
  }

  /**
   * Starts a run for an Enter in an agent session and settles once its before-snapshot is taken (or given
   * up after two seconds); the caller sends the Enter then. A session that already runs keeps its run.
   */
  async function startAgentRun(sessionId: string): Promise<AgentRun | undefined> {
    const session = sessionOf(sessionId);
    if (!session || !agentOf(session)) return undefined;
    const running = runs.get(sessionId);
    if (running) return running;

    completedRuns.delete(sessionId);
    const rootPath = folderOf(session);
    const run: AgentRun = { runId: generateId(), rootPath, startedAt: Date.now(), beforeSnapshot: null, hasOutput: false, counted: true };
    runs.set(sessionId, run);
    outputBuffers.set(sessionId, "");
    useActivityStore.getState().beginAgentRun();

    const before = rootPath ? await snapshotWithin(rootPath, SNAPSHOT_WAIT_MS) : null;
    // Output that came meanwhile may have ended the run already; an ended run is not brought back.
    if (runs.get(sessionId) === run) {
      run.beforeSnapshot = before;
      run.hasOutput = false;
    }
    return run;
  }

  function restartQuietTimer(sessionId: string, run: AgentRun): void {
    clearTimeout(run.idleTimer);
    run.idleTimer = setTimeout(() => {
      if (runs.get(sessionId) !== run || !run.hasOutput) return;
      outputBuffers.set(sessionId, "");
      completeAgentRun(sessionId, run.runId, 0);
    }, QUIET_END_MS);
  }

  // Runs once the held-back tail is settled; answers what the terminal shows.
  function handleOutput(sessionId: string, text: string): string {
    if (text === "") return "";
    const { text: shown, markers } = removeCompletionMarkers(text);
    // A marker ends the run it names, whichever terminal printed it: a tool that finishes one terminal's run
    // may report from another. Its two ids must both match, so a stray one ends nothing.
    for (const marker of markers) completeAgentRun(marker.sessionId, marker.runId, marker.exitCode);

    const plain = stripAnsi(shown);
    // Only the text's end is joined on: joining a read of a MiB whole and cutting the result copies all of it.
    const buffer = ((outputBuffers.get(sessionId) ?? "") + plain.slice(-OUTPUT_BUFFER_CHARS)).slice(-OUTPUT_BUFFER_CHARS);
    outputBuffers.set(sessionId, buffer);
    const detected = detectAgentFromOutput(buffer);
    if (detected) detectedAgents.set(sessionId, detected);

    const run = runs.get(sessionId);
    if (run && plain.trim() !== "") run.hasOutput = true;
    const session = sessionOf(sessionId);
    if (session && isAgentIdle(agentOf(session), buffer)) {
      outputBuffers.set(sessionId, "");
      if (run) {
        completeAgentRun(sessionId, run.runId, 0);
      } else if (!completedRuns.has(sessionId)) {
        // An agent that reached its idle screen without a tracked run, for example one started by an
        // init command: one completion, without files.
        const found: AgentRun = { runId: generateId(), rootPath: folderOf(session), startedAt: Date.now(), beforeSnapshot: null, hasOutput: true, counted: false };
        runs.set(sessionId, found);
        completeAgentRun(sessionId, found.runId, 0);
      }
    } else if (run?.hasOutput) {
      restartQuietTimer(sessionId, run);
    }
    return shown;
  }

  /** One read of a terminal's output; answers the text to show, markers removed. */
  function processTerminalOutput(sessionId: string, chunk: string): string {
    const text = (heldTails.get(sessionId) ?? "") + chunk;
    const tailStart = markerTailStart(text);
    if (tailStart < text.length) heldTails.set(sessionId, text.slice(tailStart));
    else heldTails.delete(sessionId);
    return handleOutput(sessionId, text.slice(0, tailStart));
  }

  /** A read that brought nothing: a held-back tail is no marker after all and is shown now. */
  function flushTerminalOutput(sessionId: string): string {
    const held = heldTails.get(sessionId);
    if (held === undefined) return "";
    heldTails.delete(sessionId);
    return handleOutput(sessionId, held);
  }

  /** The session has left the store: its run ends unreported. */
  function forgetSession(sessionId: string): void {
    const run = runs.get(sessionId);
    if (run) {
      clearTimeout(run.idleTimer);
      if (run.counted) useActivityStore.getState().endAgentRun();
    }
    runs.delete(sessionId);
    outputBuffers.delete(sessionId);
    detectedAgents.delete(sessionId);
    completedRuns.delete(sessionId);
    heldTails.delete(sessionId);
  }

  /** The grid leaves the page: every timer stops and every run is dropped. */
  function dispose(): void {
    for (const run of runs.values()) clearTimeout(run.idleTimer);
    runs.clear();
    outputBuffers.clear();
    detectedAgents.clear();
    completedRuns.clear();
    heldTails.clear();
  }

  return {
    isAgentSession,
    runIdOf: (sessionId: string): string | undefined => runs.get(sessionId)?.runId,
    startAgentRun,
    processTerminalOutput,
    flushTerminalOutput,
    completeAgentRun,
    forgetSession,
    dispose,
  };
}
