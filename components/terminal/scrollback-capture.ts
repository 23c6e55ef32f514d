// Copies each terminal's text into its session record, so that it can be shown again after a restart. A copy
// that changes the record saves the whole terminals document (every session's text), so the terminals that
// printed are copied together, at most once per 1.5 s while output flows, with one save for all of them; a
// copy that finds the record as it is (a program redrawing one status line) saves nothing.
import type { Terminal } from "@xterm/xterm";
import type { TerminalSession } from "@/lib/documents/terminals";
import { findSession, isSaveOnItsWay, useSessionStore } from "@/stores/session-store";
import { capturedText, promptOf, promptTitle } from "./scrollback-text";

export const CAPTURE_DELAY_MS = 1500;

type CapturedTerminal = Pick<Terminal, "buffer" | "rows">;

/**
 * `isHeld` names the sessions whose stored text still waits to be restored: their record is left alone until
 * the user restores it or types, or the old text would be lost to the fresh shell's prompt.
 */
export function createScrollbackCapture(isHeld: (sessionId: string) => boolean) {
  // The terminals that printed since the last copy, and the one timer that copies them together.
  const due = new Map<string, CapturedTerminal>();
  let captureTimer: ReturnType<typeof setTimeout> | undefined;

  // What a copy of the terminal's text changes in its session record, or nothing for a session that is gone
  // or held and for a terminal without text.
  function copyOf(sessionId: string, term: CapturedTerminal): Partial<TerminalSession> | undefined {
    const session = findSession(sessionId);
    if (!session || isHeld(sessionId)) return undefined;
    const text = capturedText(term);
    if (!text) return undefined;
    const prompt = promptOf(text);
    const title = promptTitle(session, prompt);
    return {
      ...(title && title !== session.title ? { title } : {}),
      previousScrollback: text,
      lastPrompt: prompt,
      agentStatus: "resumable",
    };
  }

  function changesRecord(sessionId: string, copy: Partial<TerminalSession>): boolean {
    const session = findSession(sessionId);
    return !session || (Object.keys(copy) as (keyof TerminalSession)[]).some((key) => session[key] !== copy[key]);
  }

  // The copies that change their records, one for each terminal.
  function copyTogether(terminals: Iterable<[string, CapturedTerminal]>): Map<string, Partial<TerminalSession>> {
    const copies = new Map<string, Partial<TerminalSession>>();
    for (const [sessionId, term] of terminals) {
      const copy = copyOf(sessionId, term);
      if (copy && changesRecord(sessionId, copy)) copies.set(sessionId, copy);
    }
    return copies;
  }

  // One save for the copies that change their records; none when no copy does.
  function saveChangedCopies(terminals: Iterable<[string, CapturedTerminal]>): void {
    const copies = copyTogether(terminals);
    if (copies.size > 0) useSessionStore.getState().updateSessions(copies);
  }

  function captureScrollback(sessionId: string, term: CapturedTerminal): void {
    saveChangedCopies([[sessionId, term]]);
  }

  /**
   * Copies every terminal's text with one save of the document, made when a copy changes a record or when a
   * save is still on its way: a page that goes loses a save it was still sending in pieces.
   */
  function captureAll(terminals: Iterable<[string, CapturedTerminal]>): void {
    const list = [...terminals];
    for (const [sessionId] of list) cancel(sessionId);
    const copies = copyTogether(list);
    if (copies.size > 0 || isSaveOnItsWay()) useSessionStore.getState().updateSessions(copies);
  }

  /**
   * A throttle, not a debounce: steady output does not put the copy off. Every terminal that prints within
   * the delay joins the same copy, so sixteen busy terminals cost one save per delay, not sixteen.
   */
  function scheduleScrollbackCapture(sessionId: string, term: CapturedTerminal): void {
    due.set(sessionId, term);
    captureTimer ??= setTimeout(() => {
      captureTimer = undefined;
      const terminals = [...due];
      due.clear();
      saveChangedCopies(terminals);
    }, CAPTURE_DELAY_MS);
  }

  /** For a terminal that is discarded: its pending copy would read a disposed widget. */
  function cancel(sessionId: string): void {
    due.delete(sessionId);
    if (due.size > 0) return;
    clearTimeout(captureTimer);
    captureTimer = undefined;
  }

  return { captureScrollback, captureAll, scheduleScrollbackCapture, cancel };
}

export type ScrollbackCapture = ReturnType<typeof createScrollbackCapture>;
