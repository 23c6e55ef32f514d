import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createKeystrokeQueue } from "@/components/terminal/keystroke-queue";
import { createRunTracker, type RunTracker } from "@/components/terminal/run-tracker";
import type { TerminalSession } from "@/lib/documents/terminals";
import type { FileSnapshotEntry } from "@/lib/project";
import { useActivityStore } from "@/stores/activity-store";
import { useSessionStore } from "@/stores/session-store";
import { useWorkspaceStore } from "@/stores/workspace-store";
import { installFakeBridge, removeFakeBridge, settle, type BridgeCall } from "./support/fake-bridge";

// Session ids are hex, as the marker's ids are.
const CLAUDE = "a1";
const OTHER = "b2";
const SHELL = "c3";

function session(id: string, agentType: string, title: string): TerminalSession {
  return { id, workspaceId: "w1", title, agentType, createdAt: "2026-01-01T00:00:00.000Z" };
}

function file(path: string, size = 1, modifiedMs = 1000): FileSnapshotEntry {
  return { path, size, modifiedMs };
}

let snapshots: Array<FileSnapshotEntry[] | Promise<never>>;
let calls: BridgeCall[];
let tracker: RunTracker;

const activity = () => useActivityStore.getState();
const snapshotCalls = () => calls.filter((call) => call.command === "project_file_snapshot");
const marker = (sessionId: string, runId: string, exitCode: number) =>
  `__KESTROW_ACTIVITY_DONE__:${sessionId}:${runId}:${exitCode}`;

async function startRun(sessionId = CLAUDE) {
  const run = await tracker.startAgentRun(sessionId);
  if (!run) throw new Error("no run started");
  return run;
}

beforeEach(() => {
  snapshots = [];
  calls = installFakeBridge({ project_file_snapshot: () => snapshots.shift() ?? [] });
  useWorkspaceStore.setState({
    workspaces: [
      {
        id: "w1",
        name: "Proj",
        path: "/work/proj",
        multiSource: false,
        color: "#123456",
        openspecInitRequested: false,
        createdAt: "",
        updatedAt: "",
      },
    ],
  });
  useSessionStore.setState({
    sessions: [session(CLAUDE, "claude", "Claude Code"), session(OTHER, "opencode", "OpenCode"), session(SHELL, "shell", "Terminal 3")],
    isHydrated: true,
  });
  useActivityStore.setState(useActivityStore.getInitialState(), true);
  useActivityStore.setState({ isHydrated: true });
  tracker = createRunTracker();
});

afterEach(() => {
  tracker.dispose();
  vi.useRealTimers();
  removeFakeBridge();
});

describe("a run's end", () => {
  it("a marker with the run's ids ends it with its exit code and is hidden with its line breaks", async () => {
    const run = await startRun();
    expect(activity().activeAgentRunCount).toBe(1);

    const shown = tracker.processTerminalOutput(CLAUDE, `working\r\n${marker(CLAUDE, run.runId, 3)}\r\n$ `);

    expect(shown).toBe("working$ ");
    expect(activity().activeAgentRunCount).toBe(0);
    expect(activity().lastRunCompletion).toMatchObject({ sessionId: CLAUDE, exitCode: 3, agentLabel: "Claude Code" });
    expect(activity().items[0]).toMatchObject({
      kind: "terminal-completed",
      workspaceId: "w1",
      workspaceName: "Proj",
      workspaceColor: "#123456",
      sessionId: CLAUDE,
      sessionTitle: "Claude Code",
      agentLabel: "Claude Code",
      rootPath: "/work/proj",
      exitCode: 3,
    });
    expect(useSessionStore.getState().sessions[0].agentStatus).toBe("resumable");
  });

  it("a marker cut between two reads is still recognised, and shown to nobody", async () => {
    const run = await startRun();
    const whole = `out\r\n${marker(CLAUDE, run.runId, 0)}\r\n$ `;
    const cut = whole.indexOf("ACTIVITY");

    const shown = [tracker.processTerminalOutput(CLAUDE, whole.slice(0, cut)), tracker.processTerminalOutput(CLAUDE, whole.slice(cut))];

    expect(shown.join("")).toBe("out$ ");
    expect(activity().items.map((item) => item.kind)).toEqual(["terminal-completed"]);
  });

  it("a marker at the very end of the output counts once the next read brings nothing", async () => {
    const run = await startRun();
    expect(tracker.processTerminalOutput(CLAUDE, `out ${marker(CLAUDE, run.runId, 7)}`)).toBe("out ");
    expect(activity().activeAgentRunCount).toBe(1);
    expect(tracker.flushTerminalOutput(CLAUDE)).toBe("");
    expect(activity().lastRunCompletion?.exitCode).toBe(7);
  });

  it("a marker printed in another terminal ends the run it names, and one naming no current run ends none", async () => {
    const run = await startRun(CLAUDE);
    const other = await startRun(OTHER);

    expect(tracker.processTerminalOutput(OTHER, `x${marker(CLAUDE, other.runId, 1)}y`)).toBe("xy");
    expect(activity().activeAgentRunCount).toBe(2);

    expect(tracker.processTerminalOutput(OTHER, `x${marker(CLAUDE, run.runId, 7)}y`)).toBe("xy");
    expect(activity().activeAgentRunCount).toBe(1);
    expect(activity().lastRunCompletion).toMatchObject({ sessionId: CLAUDE, exitCode: 7 });
    expect(activity().items[0]).toMatchObject({ kind: "terminal-completed", sessionId: CLAUDE, exitCode: 7 });
  });

  it("8 seconds after the last output the run ends with exit code 0; a run without output never does", async () => {
    vi.useFakeTimers();
    await startRun(CLAUDE);
    await startRun(OTHER);
    tracker.processTerminalOutput(CLAUDE, "thinking...");
    tracker.processTerminalOutput(OTHER, "\x1b[2K\r\n   \r\n");
    vi.advanceTimersByTime(5000);
    tracker.processTerminalOutput(CLAUDE, "still thinking");
    vi.advanceTimersByTime(7999);
    expect(activity().activeAgentRunCount).toBe(2);

    vi.advanceTimersByTime(1);
    expect(activity().items).toHaveLength(1);
    expect(activity().items[0]).toMatchObject({ sessionId: CLAUDE, exitCode: 0, durationMs: 13000 });

    vi.advanceTimersByTime(60000);
    expect(activity().activeAgentRunCount).toBe(1);
  });

  it("the idle screen ends a run; seen without a run it reports once, until a run has completed", async () => {
    const idle = "Baked for 4s\n accept edits on (shift+tab to cycle)";
    tracker.processTerminalOutput(CLAUDE, idle);
    expect(activity().items).toHaveLength(1);
    expect(activity().activeAgentRunCount).toBe(0);
    tracker.processTerminalOutput(CLAUDE, idle);
    expect(activity().items).toHaveLength(1);

    await startRun();
    tracker.processTerminalOutput(CLAUDE, "editing files\n" + idle);
    expect(activity().items).toHaveLength(2);
    expect(activity().activeAgentRunCount).toBe(0);
    await settle();
    expect(snapshotCalls()).toHaveLength(2);
  });
});

describe("a run's start", () => {
  it("a plain shell starts runs only once an agent's banner came through it", async () => {
    expect(await tracker.startAgentRun(SHELL)).toBeUndefined();
    tracker.processTerminalOutput(SHELL, "$ claude\r\n Claude Code v1.0.33\r\n");
    const run = await tracker.startAgentRun(SHELL);
    expect(run?.rootPath).toBe("/work/proj");
    tracker.processTerminalOutput(SHELL, marker(SHELL, run!.runId, 0) + "\n");
    expect(activity().items[0]).toMatchObject({ agentLabel: "Claude Code", sessionTitle: "Terminal 3" });
  });

  it("a second Enter during a run keeps the run and takes no second snapshot", async () => {
    const [first, second] = await Promise.all([tracker.startAgentRun(CLAUDE), tracker.startAgentRun(CLAUDE)]);
    expect(second).toBe(first);
    expect(await tracker.startAgentRun(CLAUDE)).toBe(first);
    expect(snapshotCalls()).toHaveLength(1);
    expect(activity().activeAgentRunCount).toBe(1);
  });

  it("a snapshot that does not come within 2 s lets the Enter through, after which the keys typed meanwhile follow", async () => {
    vi.useFakeTimers();
    snapshots.push(new Promise<never>(() => undefined));
    const sent: string[] = [];
    const keys = createKeystrokeQueue((data) => sent.push(data));

    keys.push("fix it\r", () => tracker.startAgentRun(CLAUDE));
    keys.push("x");
    keys.push("y");
    await vi.advanceTimersByTimeAsync(1999);
    expect(sent).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(sent).toEqual(["fix it\r", "x", "y"]);

    // Without its before-snapshot the run reports no files.
    tracker.completeAgentRun(CLAUDE, (await tracker.startAgentRun(CLAUDE))!.runId, 0);
    await vi.advanceTimersByTimeAsync(0);
    expect(activity().items.map((item) => item.kind)).toEqual(["terminal-completed"]);
    expect(snapshotCalls()).toHaveLength(1);
  });

  it("a session removed during its run ends it unreported", async () => {
    await startRun();
    tracker.forgetSession(CLAUDE);
    expect(activity().activeAgentRunCount).toBe(0);
    expect(activity().items).toEqual([]);
  });
});

describe("the files a run made", () => {
  const existing = Array.from({ length: 10 }, (_, index) => file(`src/old-${index}.ts`));
  const created = Array.from({ length: 30 }, (_, index) => file(`src/new-${index}.ts`));

  it.each([
    ["30 created and 10 changed give the first 25 created", existing, [...existing.map((entry) => ({ ...entry, size: 2 })), ...created], Array(25).fill("file-generated")],
    ["only deletions give none", existing, existing.slice(0, 3), []],
    ["same size and time in whole milliseconds count as unchanged", existing, existing.map((entry) => ({ ...entry })), []],
    ["one changed time and one new file: the new one first", existing, [{ ...existing[0], modifiedMs: 2000 }, file("new.md")], ["file-generated", "file-modified"]],
  ])("%s", async (_case, before, after, kinds) => {
    snapshots.push(before, after);
    const run = await startRun();
    tracker.processTerminalOutput(CLAUDE, marker(CLAUDE, run.runId, 0) + "\n");
    await settle();
    const files = activity().items.filter((item) => item.kind !== "terminal-completed");
    expect(files.map((item) => item.kind).reverse()).toEqual(kinds);
    expect(activity().items.at(-1)?.kind).toBe("terminal-completed");
    if (files.length > 0) expect(files[0]).toMatchObject({ rootPath: "/work/proj", sessionId: CLAUDE, agentLabel: "Claude Code" });
  });
});
