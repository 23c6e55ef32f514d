import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ActivityFeed } from "@/components/activity/activity-feed";
import { formatAge, formatDuration, itemTitle } from "@/components/activity/activity-text";
import type { ActivityItem } from "@/lib/documents/activity";
import type { TerminalSession } from "@/lib/documents/terminals";
import type { Workspace } from "@/lib/documents/workspaces";
import { useActivityStore } from "@/stores/activity-store";
import { useSessionStore } from "@/stores/session-store";
import { useWorkspaceStore } from "@/stores/workspace-store";
import { installFakeBridge, removeFakeBridge } from "./support/fake-bridge";

const NOW = Date.parse("2026-03-01T12:00:00.000Z");
const ago = (ms: number) => new Date(NOW - ms).toISOString();

function workspace(id: string): Workspace {
  return { id, name: `Name ${id}`, path: `/p/${id}`, multiSource: false, color: "#123456", openspecInitRequested: false, createdAt: "", updatedAt: "" };
}

function session(id: string, workspaceId: string): TerminalSession {
  return { id, workspaceId, title: id, createdAt: "" };
}

function item(changes: Partial<ActivityItem>): ActivityItem {
  return { id: "i1", kind: "terminal-completed", workspaceId: "w2", workspaceName: "Other", read: false, createdAt: ago(1000), ...changes };
}

const completed = item({ id: "done", sessionId: "s2", agentLabel: "Claude Code", durationMs: 185000, exitCode: 0, rootPath: "/p/w2" });
const modified = item({ id: "file", kind: "file-modified", sessionId: "s2", rootPath: "/p/w2", relativePath: "src/app.ts" });

function seed(items: unknown[]) {
  useWorkspaceStore.setState({ workspaces: [workspace("w1"), workspace("w2")], activeWorkspaceId: "w1", isHydrated: true });
  useSessionStore.setState({ sessions: [session("s1", "w1"), session("s2", "w2")], activeSessionId: "s1", isHydrated: true });
  useActivityStore.setState({ ...useActivityStore.getInitialState(), items: items as ActivityItem[], isHydrated: true });
}

const feedButton = () => screen.getByRole("button", { name: "AI Activity" });
const activity = () => useActivityStore.getState();

// The feed reads the clock as it draws; a fixed clock keeps a slow machine from ageing the items meanwhile.
beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(NOW);
  installFakeBridge();
});
afterEach(() => {
  cleanup();
  removeFakeBridge();
  vi.useRealTimers();
});

describe("item words", () => {
  it.each([
    [400, "0s"],
    [42000, "42s"],
    [59600, "1m 0s"],
    [185000, "3m 5s"],
  ])("%d ms lasts %s", (ms, text) => {
    expect(formatDuration(ms)).toBe(text);
  });

  it.each([
    [4000, "just now"],
    [30000, "30s ago"],
    [90 * 60000, "1h ago"],
    [47 * 3600000, "1d ago"],
    [-60000, "just now"],
  ])("made %d ms ago reads %s", (ms, text) => {
    expect(formatAge(ago(ms), NOW)).toBe(text);
  });

  it.each([
    [completed, { text: "Other - Claude Code finished" }],
    [item({ kind: "file-generated", relativePath: "docs/notes/" }), { text: "Agent generated", fileName: "notes" }],
    [item({ kind: "file-modified", agentLabel: "Codex" }), { text: "Codex modified", fileName: "file" }],
  ])("title of %#", (record, title) => {
    expect(itemTitle(record)).toEqual(title);
  });
});

describe("the feed", () => {
  it("shows the unread count, and an empty feed shows neither badge", () => {
    seed([completed, modified, { ...completed, id: "old", read: true }]);
    const { unmount } = render(<ActivityFeed />);
    expect(within(feedButton()).getByText("2")).toBeTruthy();
    fireEvent.click(feedButton());
    expect(screen.getByText("2 new")).toBeTruthy();
    expect(screen.getAllByText(/completed in 3m 5s · just now$/)).toHaveLength(2);
    expect(screen.getAllByTestId("completion-dot")[0].className).toContain("bg-sky-400");
    unmount();

    seed([]);
    render(<ActivityFeed />);
    fireEvent.click(feedButton());
    expect(screen.getByText("No AI activity yet.")).toBeTruthy();
    expect(screen.queryByText(/new$/)).toBeNull();
    expect(within(feedButton()).queryByText(/\d/)).toBeNull();
  });

  it.each([
    [true, 0],
    [false, 2],
  ])("with mark-read-on-open %s, opening leaves %d unread", (markReadOnOpen, unread) => {
    seed([completed, modified]);
    useActivityStore.setState({ settings: { ...activity().settings, markReadOnOpen } });
    render(<ActivityFeed />);
    fireEvent.click(feedButton());
    expect(activity().items.filter((entry) => !entry.read)).toHaveLength(unread);
  });

  it.each([
    ["a completion", completed, "w2", "s2", null],
    ["a file", modified, "w2", "s2", { workspaceId: "w2", sessionId: "s2", rootPath: "/p/w2", relativePath: "src/app.ts" }],
    ["an item of a gone workspace", { ...modified, workspaceId: "gone", sessionId: "lost" }, "w1", "s1", null],
  ])("following %s", (_name, record, workspaceId, sessionId, request) => {
    seed([record]);
    activity().notifyRunCompleted({ exitCode: 0, agentLabel: "Claude Code", sessionId: "s2" });
    render(<ActivityFeed />);
    fireEvent.click(feedButton());
    fireEvent.click(screen.getByText(/Other|Name/, { selector: "span.text-xs" }).closest("button")!);
    expect(useWorkspaceStore.getState().activeWorkspaceId).toBe(workspaceId);
    expect(useSessionStore.getState().activeSessionId).toBe(sessionId);
    const { fileNavigationRequest, items, acknowledgedRunCompletionId, lastRunCompletion } = activity();
    expect(fileNavigationRequest && { ...fileNavigationRequest, id: undefined }).toEqual(request && { ...request, id: undefined });
    expect(items[0].read).toBe(true);
    expect(acknowledgedRunCompletionId).toBe(lastRunCompletion?.id);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("closes on a press outside, even one a widget below stops", () => {
    seed([completed]);
    render(
      <>
        <ActivityFeed />
        <div data-testid="outside" onPointerDown={(event) => event.stopPropagation()} />
      </>,
    );
    fireEvent.click(feedButton());
    fireEvent.click(screen.getByRole("button", { name: "Settings" }));
    fireEvent.pointerDown(screen.getByRole("dialog"));
    expect(screen.getByText("Activity Settings")).toBeTruthy();
    fireEvent.pointerDown(screen.getByTestId("outside"));
    expect(screen.queryByRole("dialog")).toBeNull();
    fireEvent.click(feedButton());
    expect(screen.getByText("AI Activity", { selector: "span" })).toBeTruthy();
  });
});

describe("settings", () => {
  const openSettings = () => {
    render(<ActivityFeed />);
    fireEvent.click(feedButton());
    fireEvent.click(screen.getByRole("button", { name: "Settings" }));
    return screen.getByRole("spinbutton") as HTMLInputElement;
  };

  it("stores the limit when the entry is finished, not per key", () => {
    seed(Array.from({ length: 40 }, (_, index) => item({ id: `i${index}` })));
    const field = openSettings();
    for (const typed of ["3", "30", "300"]) fireEvent.change(field, { target: { value: typed } });
    expect(activity().settings.maxItems).toBe(100);
    fireEvent.keyDown(field, { key: "Enter" });
    expect(activity().settings.maxItems).toBe(300);
    expect(activity().items).toHaveLength(40);
  });

  it.each([
    ["5 on leaving the field", "5", "blur", 10],
    ["900 on closing the view", "900", "close", 500],
    ["an empty entry", "", "blur", 100],
  ])("commits %s", (_name, typed, how, stored) => {
    seed([]);
    const field = openSettings();
    fireEvent.change(field, { target: { value: typed } });
    if (how === "blur") fireEvent.blur(field);
    else fireEvent.click(screen.getAllByRole("button", { name: "Back to activity" })[0]);
    expect(activity().settings.maxItems).toBe(stored);
    if (how === "blur") expect(field.value).toBe(String(stored));
  });

  // A driver or an extension can empty the field without an input event, as a user's keys never do.
  it.each([
    ["Enter", "by keys", (field: HTMLInputElement) => fireEvent.keyDown(field, { key: "Enter" })],
    ["Enter", "without an input event", (field: HTMLInputElement) => fireEvent.keyDown(field, { key: "Enter" })],
    ["leaving the field", "without an input event", (field: HTMLInputElement) => fireEvent.blur(field)],
  ])("shows the stored limit again on %s after the field was emptied %s", (_finish, emptied, finish) => {
    seed([]);
    useActivityStore.setState({ settings: { ...activity().settings, maxItems: 50 } });
    const field = openSettings();
    if (emptied === "by keys") fireEvent.change(field, { target: { value: "" } });
    else field.value = "";
    finish(field);
    expect([field.value, activity().settings.maxItems]).toEqual(["50", 50]);
  });

  it("turning completions off deletes them", () => {
    seed([completed, modified]);
    openSettings();
    fireEvent.click(screen.getByLabelText(/Terminal completions/));
    expect(activity().items.map((entry) => entry.id)).toEqual(["file"]);
  });
});
