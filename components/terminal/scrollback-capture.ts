// Copies each terminal's text into its session record, so that it can be shown again after a restart. Every
// copy saves the whole terminals document, so a session is copied at most once per 1.5 s while output flows.
import type { Terminal } from "@xterm/xterm";
import { findSession, useSessionStore } from "@/stores/session-store";
import { capturedText, promptOf, promptTitle } from "./scrollback-text";

export const CAPTURE_DELAY_MS = 1500;

type CapturedTerminal = Pick<Terminal, "buffer" | "rows">;

/**
 * `isHeld` names the sessions whose stored text still waits to be restored: their record is left alone until
 * the user restores it or types, or the old text would be lost to the fresh shell's prompt.
 */
export function createScrollbackCapture(isHeld: (sessionId: string) => boolean) {
  const captureTimers = new Map<string, ReturnType<typeof setTimeout>>();

  function captureScrollback(sessionId: string, term: CapturedTerminal): void {
    const session = findSession(sessionId);
    if (!session || isHeld(sessionId)) return;
    const text = capturedText(term);
    if (!text) return;
    const prompt = promptOf(text);
    const store = useSessionStore.getState();
    const title = promptTitle(session, prompt);
    if (title && title !== session.title) store.updateSessionTitle(sessionId, title);
    store.updateSessionContinuity(sessionId, { previousScrollback: text, lastPrompt: prompt, agentStatus: "resumable" });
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

  return { captureScrollback, scheduleScrollbackCapture, cancel };
}

export type ScrollbackCapture = ReturnType<typeof createScrollbackCapture>;
