import type { Terminal } from "@xterm/xterm";
import type { TerminalInstance } from "./terminal-instance";

interface AutomationTerminal extends Pick<TerminalInstance, "term" | "ptyId"> {
  /** Copies the terminal's text into its session record at once, as the throttled copy does. */
  captureScrollback(): void;
}

interface AutomationProbe {
  terminal(sessionId: string): AutomationTerminal | undefined;
}

declare global {
  interface Window {
    __KESTROW_AUTOMATION__?: AutomationProbe;
  }
}

/**
 * Lets a page driven by WebDriver (the end-to-end tests and the benchmarks) read what each session's widget
 * shows; pages used by people get nothing. Answers the function that takes it away again.
 */
export function exposeTerminalsToAutomation(
  instances: Map<string, TerminalInstance>,
  captureScrollback: (sessionId: string, term: Terminal) => void,
): () => void {
  if (typeof navigator === "undefined" || !navigator.webdriver) return () => undefined;
  window.__KESTROW_AUTOMATION__ = {
    terminal(sessionId) {
      const instance = instances.get(sessionId);
      if (!instance || instance.disposed) return undefined;
      const { term, ptyId } = instance;
      return { term, ptyId, captureScrollback: () => captureScrollback(sessionId, term) };
    },
  };
  return () => {
    delete window.__KESTROW_AUTOMATION__;
  };
}
