// Copies each terminal's text into its session record, so that it can be shown again after a restart. A copy
// that changes the record saves the whole terminals document, so a session is copied at most once per 1.5 s
// while output flows, and a copy that finds the record as it is (a program redrawing one status line) saves
// nothing.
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
  const captureTimers = new Map<string, ReturnType<typeof setTimeout>>();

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

  function captureScrollback(sessionId: string, term: CapturedTerminal): void {
    const copy = copyOf(sessionId, term);
    if (copy && changesRecord(sessionId, copy)) useSessionStore.getState().updateSessions(new Map([[sessionId, copy]]));
  }

  /**
   * Copies every terminal's text with one save of the document, made when a copy changes a record or when a
   * save is still on its way: a page that goes loses a save it was still sending in pieces.
   */
  function captureAll(terminals: Iterable<[string, CapturedTerminal]>): void {
    const copies = new Map<string, Partial<TerminalSession>>();
    for (const [sessionId, term] of terminals) {
      cancel(sessionId);
      const copy = copyOf(sessionId, term);
      if (copy && changesRecord(sessionId, copy)) copies.set(sessionId, copy);
    }
    if (copies.size > 0 || isSaveOnItsWay()) useSessionStore.getState().updateSessions(copies);
  }

  /** A throttle, not a debounce: steady output does not put the copy off. */
  function scheduleScrollbackCapture(sessionId: string, term: CapturedTerminal): void {
    if (captureTimers.has(sessionId)) return;
    const timer = setTimeout(() => {
      captureTimers.delete(sessionId);
      captureScrollback(sessionId, term);
    }, CAPTURE_DELAY_MS);
    captureTimers.set(sessionId, timer);
  }

  /** For a terminal that is discarded: its pending copy would read a disposed widget. */
  function cancel(sessionId: string): void {
    clearTimeout(captureTimers.get(sessionId));
    captureTimers.delete(sessionId);
  }

  return { captureScrollback, captureAll, scheduleScrollbackCapture, cancel };
}

export type ScrollbackCapture = ReturnType<typeof createScrollbackCapture>;
