import type { TerminalInstance } from "./terminal-instance";

interface AutomationProbe {
  terminal(sessionId: string): Pick<TerminalInstance, "term" | "ptyId"> | undefined;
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
export function exposeTerminalsToAutomation(instances: Map<string, TerminalInstance>): () => void {
  if (typeof navigator === "undefined" || !navigator.webdriver) return () => undefined;
  window.__KESTROW_AUTOMATION__ = {
    terminal(sessionId) {
      const instance = instances.get(sessionId);
      return instance && !instance.disposed ? { term: instance.term, ptyId: instance.ptyId } : undefined;
    },
  };
  return () => {
    delete window.__KESTROW_AUTOMATION__;
  };
}
