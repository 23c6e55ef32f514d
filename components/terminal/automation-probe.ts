import type { ITerminalOptions, Terminal } from "@xterm/xterm";
import type { TerminalPalette } from "@/lib/theme/presets";
import { loadWidgetModules, widgetOptions, type TerminalInstance } from "./terminal-instance";

interface AutomationTerminal extends Pick<TerminalInstance, "term" | "ptyId"> {
  /** Copies the terminal's text into its session record at once, as the throttled copy does. */
  captureScrollback(): void;
  /** The id of the agent run the session has under way, which a completion marker names. */
  runId: string | undefined;
}

/** What a bare widget beside the app's terminals is made of: the same classes and options, without the app. */
interface BareWidgetParts {
  Terminal: typeof import("@xterm/xterm").Terminal;
  FitAddon: typeof import("@xterm/addon-fit").FitAddon;
  Unicode11Addon: typeof import("@xterm/addon-unicode11").Unicode11Addon;
  WebglAddon: typeof import("@xterm/addon-webgl").WebglAddon;
  options: ITerminalOptions;
}

interface AutomationProbe {
  terminal(sessionId: string): AutomationTerminal | undefined;
  bareWidgetParts(): Promise<BareWidgetParts>;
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
  runIdOf: (sessionId: string) => string | undefined,
  widgetLook: () => { fontSize: number; palette: TerminalPalette },
): () => void {
  if (typeof navigator === "undefined" || !navigator.webdriver) return () => undefined;
  window.__KESTROW_AUTOMATION__ = {
    terminal(sessionId) {
      const instance = instances.get(sessionId);
      if (!instance || instance.disposed) return undefined;
      const { term, ptyId } = instance;
      return { term, ptyId, captureScrollback: () => captureScrollback(sessionId, term), runId: runIdOf(sessionId) };
    },
    async bareWidgetParts() {
      const [[{ Terminal }, { FitAddon }, { Unicode11Addon }], { WebglAddon }] = await Promise.all([
        loadWidgetModules(),
        import("@xterm/addon-webgl"),
      ]);
      const { fontSize, palette } = widgetLook();
      return { Terminal, FitAddon, Unicode11Addon, WebglAddon, options: widgetOptions(fontSize, palette) };
    },
  };
  return () => {
    delete window.__KESTROW_AUTOMATION__;
  };
}
