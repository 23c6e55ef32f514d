// Every session's terminal, of every workspace: created when its pane exists, polled for output, resized,
// recoloured, and closed when its session goes. The grid component drives it; it holds no React state.
import type { TerminalSession } from "@/lib/documents/terminals";
import { pickFolder } from "@/lib/folder-picker";
import {
  HIDDEN_READ_BYTES,
  ptyClose,
  ptyCreate,
  ptyIsRunningProgram,
  ptyRead,
  ptyWrite,
  readCameBackFull,
  sendTerminalLine,
  SHOWN_READ_BYTES,
} from "@/lib/pty";
import { applyXtermTheme } from "@/lib/theme/xterm";
import type { TerminalPalette } from "@/lib/theme/presets";
import { findSession, useSessionStore } from "@/stores/session-store";
import { exposeTerminalsToAutomation } from "./automation-probe";
import { createKeystrokeQueue } from "./keystroke-queue";
import { createOutputPacer, MIN_READ_BYTES } from "./output-pacer";
import { createRunTracker } from "./run-tracker";
import { styledCursorLine } from "./cursor-line";
import { createScrollbackCapture } from "./scrollback-capture";
import { copySelection, pasteDesktopSelection } from "./selection-clipboard";
import { isTypedInput, resolveResumeCommand, restoredScrollback } from "./scrollback-text";
import { answerSessionBusy } from "./session-busy";
import {
  createWidget,
  disableWebglRenderer,
  disposeTerminal,
  enableWebglRenderer,
  fitAndResize,
  fitOnly,
  type TerminalInstance,
} from "./terminal-instance";

export const POLL_INTERVAL_MS = 100;
// Terminals of workspaces not on screen are read this often; their output waits in the backend meanwhile.
export const HIDDEN_POLL_INTERVAL_MS = 1500;
export { HIDDEN_READ_BYTES, SHOWN_READ_BYTES };
const INIT_COMMAND_DELAY_MS = 500;
const FOCUS_DELAY_MS = 100;
// A program echoes a key within a millisecond or two, and a command started by an Enter has begun printing
// within a few: a terminal is read this long after keys reached its program, rather than at the next poll.
export const READ_AFTER_KEYS_MS = 16;
// Every terminal of four workspaces of four: a renderer made anew costs most of a second in a software GL,
// where its first frame compiles its shaders, so a switch between them makes none. It is also the web view's
// limit of live GL contexts in a page, past which it takes the oldest away (that terminal then draws with the
// default renderer).
export const MAX_KEPT_RENDERERS = 16;

export function terminalHostId(sessionId: string): string {
  return `terminal-${sessionId}`;
}

interface RegistryOptions {
  fontSize: number;
  palette: TerminalPalette;
  onLoadingChange(sessionId: string, loading: boolean): void;
  /** Why the session's shell could not start, or null once it has. */
  onStartError(sessionId: string, error: string | null): void;
  /** Whether the session's stored text still waits for its Restore button; its record is kept as it is. */
  isRestoreOffered(sessionId: string): boolean;
  /** The user typed or pasted into the session's terminal. */
  onTyped(sessionId: string): void;
}

// The init command is typed once; the session then counts as a running agent.
function markInitCommandTyped(sessionId: string): void {
  const store = useSessionStore.getState();
  store.setSessionInitCommand(sessionId, undefined);
  store.updateSessionContinuity(sessionId, { agentStatus: "running" });
}

// The widget parses each text whole before the page does anything else, and yields between texts once it has
// been busy for a few milliseconds. A widget off screen draws nothing, so its text is handed over in pieces:
// the echo of the terminal on screen, or a click, then waits for a piece at most. One on screen gets a batch
// whole, as each pause between pieces would be a frame of it.
const HIDDEN_PIECE_CHARS = 8 * 1024;

function writeInPieces(term: TerminalInstance["term"], text: string, parsed: () => void): void {
  let start = 0;
  while (text.length - start > HIDDEN_PIECE_CHARS) {
    let end = start + HIDDEN_PIECE_CHARS;
    // Never between the two halves of a character outside the Basic Multilingual Plane.
    const unit = text.charCodeAt(end - 1);
    if (unit >= 0xd800 && unit <= 0xdbff) end++;
    term.write(text.slice(start, end));
    start = end;
  }
  term.write(start === 0 ? text : text.slice(start), parsed);
}

export type TerminalRegistry = ReturnType<typeof createTerminalRegistry>;

// Output is still coming after a read that came back full, and after one that brought a batch's worth, as the
// program went on printing while its answer travelled: either way the next read goes out as the widget takes
// this text, so that it is on its way while the widget parses.
const moreMayWait = (text: string, maxBytes: number) =>
  text.length >= MIN_READ_BYTES || readCameBackFull(text, maxBytes);

export function createTerminalRegistry(options: RegistryOptions) {
  const instances = new Map<string, TerminalInstance>();
  const workspaceOfInstance = new Map<string, string>();
  const creating = new Set<string>();
  // Sessions in the order they were last given the screen, longest ago first.
  const shownOrder = new Set<string>();
  const tracker = createRunTracker();
  const capture = createScrollbackCapture(options.isRestoreOffered);
  const hideFromAutomation = exposeTerminalsToAutomation(instances, capture.captureScrollback, tracker.runIdOf, () => ({
    fontSize,
    palette,
  }));
  // A look that fails counts as busy, so nothing is ended on a guess.
  const withdrawBusyCheck = answerSessionBusy(async (sessionId) => {
    if (tracker.isAgentSession(sessionId)) return true;
    const instance = instances.get(sessionId);
    if (!instance || instance.disposed) return false;
    return ptyIsRunningProgram(instance.ptyId).catch(() => true);
  });
  let displayedWorkspaceId: string | null = null;
  let fontSize = options.fontSize;
  let palette = options.palette;
  let stopped = false;
  // The active session whose widget is still to be made, and takes the focus when it is.
  let focusOnceMade: string | null = null;
  let pollTimer: ReturnType<typeof setInterval> | undefined;
  let hiddenTimer: ReturnType<typeof setTimeout> | undefined;
  // The terminals whose read after keys is due.
  const readAfterKeysDue = new Set<TerminalInstance>();

  const isDisplayed = (sessionId: string) => workspaceOfInstance.get(sessionId) === displayedWorkspaceId;
  const live = () => [...instances.values()].filter((instance) => !instance.disposed);
  const ofWorkspace = (workspaceId: string | null) =>
    live().filter((instance) => workspaceOfInstance.get(instance.sessionId) === workspaceId);
  const displayed = () => ofWorkspace(displayedWorkspaceId);
  // One read at a time, so output arrives in order, and none while a full batch waits for the widget.
  const mayRead = (instance: TerminalInstance) => !instance.reading && instance.output.hasRoom;

  // The poll runs only while there is a terminal to read, so a page without terminals runs no timer.
  function pollWhileTerminalsLive(): void {
    const wanted = !stopped && instances.size > 0;
    if (wanted && pollTimer === undefined) pollTimer = setInterval(poll, POLL_INTERVAL_MS);
    if (!wanted && pollTimer !== undefined) {
      clearInterval(pollTimer);
      clearTimeout(hiddenTimer);
      pollTimer = undefined;
      hiddenTimer = undefined;
    }
  }

  function poll(): void {
    const now = Date.now();
    for (const instance of displayed()) if (mayRead(instance)) read(instance, instance.output.readBytes, now);
    // Halfway between two ticks, so that parsing their output never meets that of the terminals on screen.
    if (hiddenTimer === undefined && dueHidden(now).length > 0)
      hiddenTimer = setTimeout(pollHidden, POLL_INTERVAL_MS / 2);
  }

  // Each terminal off screen is read once in 1.5 s, but they are not read together: a tick reads only as many as
  // keep that interval, those waiting longest first, so their output is parsed a little at a time.
  function dueHidden(now: number): TerminalInstance[] {
    const hidden = live().filter((instance) => !isDisplayed(instance.sessionId));
    const perTick = Math.ceil((hidden.length * POLL_INTERVAL_MS) / HIDDEN_POLL_INTERVAL_MS);
    return hidden
      .filter((instance) => mayRead(instance) && now - instance.lastReadAt >= HIDDEN_POLL_INTERVAL_MS)
      .sort((a, b) => a.lastReadAt - b.lastReadAt)
      .slice(0, perTick);
  }

  function pollHidden(): void {
    hiddenTimer = undefined;
    const now = Date.now();
    for (const instance of dueHidden(now)) read(instance, HIDDEN_READ_BYTES, now);
  }

  function read(instance: TerminalInstance, maxBytes: number, now: number): void {
    instance.reading = true;
    instance.moreWaiting = false;
    instance.lastReadAt = now;
    ptyRead(instance.ptyId, maxBytes)
      .then(
        (text) => {
          // Over before its text is handed on: a widget parses the first text after a key at once, and the
          // read it then asks for must not find this one still running.
          instance.reading = false;
          if (!instance.disposed) take(instance, text, maxBytes);
        },
        () => {
          instance.reading = false;
        },
      )
      .catch(() => undefined);
  }

  function take(instance: TerminalInstance, text: string, maxBytes: number): void {
    instance.moreWaiting = moreMayWait(text, maxBytes);
    const shown = text
      ? tracker.processTerminalOutput(instance.sessionId, text)
      : tracker.flushTerminalOutput(instance.sessionId);
    if (shown) instance.output.push(shown, instance.moreWaiting);
    if (instance.moreWaiting) readOnScreen(instance);
  }

  // A terminal on screen is read again at once rather than at the next tick when more may wait (above), and
  // whenever its widget has parsed a text: the next batch is on its way while the widget parses the last,
  // so the widget never sits idle waiting for the bridge. Nothing is read while a full batch waits for the
  // widget: output that comes faster than the widget takes it waits in the backend, which holds the program
  // back at about one read, and never piles up here.
  function readOnScreen(instance: TerminalInstance): void {
    if (instance.disposed || !isDisplayed(instance.sessionId)) return;
    if (mayRead(instance)) read(instance, instance.output.readBytes, Date.now());
  }

  // One read per terminal at a time: keys that reach the program meanwhile are echoed by the same read.
  function readAfterKeys(instance: TerminalInstance): void {
    if (readAfterKeysDue.has(instance)) return;
    readAfterKeysDue.add(instance);
    setTimeout(() => {
      readAfterKeysDue.delete(instance);
      readOnScreen(instance);
    }, READ_AFTER_KEYS_MS);
  }

  // An Enter in an agent session waits for its run to start (the before-snapshot); the keys after it wait
  // behind it.
  function handleKeystrokes(instance: TerminalInstance, data: string): void {
    const { sessionId } = instance;
    if (isTypedInput(data)) options.onTyped(sessionId);
    if (data.includes("\r") && tracker.isAgentSession(sessionId))
      instance.keystrokes.push(data, () => tracker.startAgentRun(sessionId));
    else instance.keystrokes.push(data);
  }

  function typeInitCommand(instance: TerminalInstance, command: string): void {
    instance.initCommandSent = command;
    sendTerminalLine(instance.ptyId, command).then(
      () => markInitCommandTyped(instance.sessionId),
      () => {
        instance.initCommandSent = undefined;
      },
    );
  }

  async function create(session: TerminalSession, folder: string | undefined): Promise<void> {
    creating.add(session.id);
    options.onLoadingChange(session.id, true);
    let ptyId: number | undefined;
    try {
      ptyId = await ptyCreate(folder ?? null);
      const host = document.getElementById(terminalHostId(session.id));
      // The session or its pane went away, or the grid left the page, while the shell was starting.
      if (stopped || !host || !findSession(session.id)) {
        ptyClose(ptyId).catch(() => undefined);
        return;
      }
      const { term, fit } = await createWidget(host, fontSize, palette);
      const instance: TerminalInstance = {
        sessionId: session.id,
        term,
        fit,
        ptyId,
        lastSourcePath: folder,
        disposed: false,
        keystrokes: createKeystrokeQueue((data) => {
          if (!instance.disposed)
            ptyWrite(instance.ptyId, data).then(
              () => readAfterKeys(instance),
              () => undefined,
            );
        }),
        reading: false,
        moreWaiting: false,
        output: createOutputPacer(
          (text, parsed) =>
            isDisplayed(session.id) ? term.write(text, parsed) : writeInPieces(term, text, parsed),
          () => {
            capture.scheduleScrollbackCapture(instance.sessionId, term);
            readOnScreen(instance);
          },
        ),
        lastReadAt: 0,
      };
      term.onData((data) => handleKeystrokes(instance, data));
      fitAndResize(instance);
      instances.set(session.id, instance);
      options.onStartError(session.id, null);
      workspaceOfInstance.set(session.id, session.workspaceId);
      pollWhileTerminalsLive();
      applyXtermTheme(term, palette);
      if (isDisplayed(session.id)) giveRenderer(instance);
      if (focusOnceMade === session.id) {
        focusOnceMade = null;
        focusWidget(instance);
      }

      const command = session.initCommand;
      if (command) {
        setTimeout(() => {
          const current = instances.get(session.id);
          if (current !== instance || instance.disposed || instance.initCommandSent === command) return;
          typeInitCommand(instance, command);
        }, INIT_COMMAND_DELAY_MS);
      }
    } catch (error) {
      console.error("Failed to create terminal:", error);
      // The pane says why its shell did not start, until the next attach pass starts one.
      if (ptyId === undefined) options.onStartError(session.id, String(error));
      // A shell whose widget could not be made would otherwise run on unseen; the next pass starts afresh.
      if (ptyId !== undefined && !instances.has(session.id)) ptyClose(ptyId).catch(() => undefined);
    } finally {
      creating.delete(session.id);
      options.onLoadingChange(session.id, false);
    }
  }

  function discard(sessionId: string): void {
    capture.cancel(sessionId);
    const instance = instances.get(sessionId);
    if (instance) disposeTerminal(instance);
    instances.delete(sessionId);
    workspaceOfInstance.delete(sessionId);
    shownOrder.delete(sessionId);
    pollWhileTerminalsLive();
  }

  /** The terminal's text reaches its record before the terminal goes. */
  function captureAndDiscard(sessionId: string): void {
    const instance = instances.get(sessionId);
    if (instance && !instance.disposed) capture.captureScrollback(sessionId, instance.term);
    discard(sessionId);
  }

  /** Gives the session a terminal in its folder, or brings its live one up to date. */
  function attach(session: TerminalSession, workspacePath: string | undefined, force = false): void {
    if (stopped || creating.has(session.id)) return;
    const host = document.getElementById(terminalHostId(session.id));
    if (!host) return;
    const folder = session.sourcePath ?? workspacePath;
    const instance = instances.get(session.id);
    if (instance && !instance.disposed && !force) {
      if (instance.lastSourcePath === folder) {
        fitToPane(instance);
        if (session.initCommand && session.initCommand !== instance.initCommandSent)
          typeInitCommand(instance, session.initCommand);
        return;
      }
      captureAndDiscard(session.id);
    }
    void create(session, folder);
  }

  /** One attach pass over every session; terminals whose session has gone are closed first. */
  function sync(sessions: TerminalSession[], workspacePath: (workspaceId: string) => string | undefined): void {
    const present = new Set(sessions.map((session) => session.id));
    for (const sessionId of [...instances.keys()]) {
      if (present.has(sessionId)) continue;
      tracker.forgetSession(sessionId);
      discard(sessionId);
    }
    for (const session of sessions) attach(session, workspacePath(session.workspaceId));
  }

  /**
   * A terminal gets its GPU renderer when it is first on screen and keeps it while off screen, where the widget
   * draws nothing: this web view frees none of a GL context's native memory when its renderer is disposed, so
   * a renderer made anew at each switch of workspace would add megabytes each time, for good. Only past
   * MAX_KEPT_RENDERERS do the terminals off screen longest go back to the default renderer.
   */
  function showWorkspace(workspaceId: string): void {
    displayedWorkspaceId = workspaceId;
    setTimeout(() => {
      for (const instance of displayed()) {
        giveRenderer(instance);
        fitAndResize(instance);
      }
    }, 0);
  }

  /**
   * The workspace chosen is shown a frame later, after the page has laid out and painted the switch, which can
   * take a few hundred milliseconds. Its terminals are read now, so that what they printed while off screen is
   * in their widgets by the time they are drawn.
   */
  function readBeforeShowing(workspaceId: string): void {
    const now = Date.now();
    for (const instance of ofWorkspace(workspaceId)) if (mayRead(instance)) read(instance, SHOWN_READ_BYTES, now);
  }

  function giveRenderer(instance: TerminalInstance): void {
    shownOrder.delete(instance.sessionId);
    shownOrder.add(instance.sessionId);
    if (!instance.webgl) makeRoomForRenderer();
    void enableWebglRenderer(instance, palette);
  }

  // Room for one more renderer, taken from the terminals off screen that were shown longest ago.
  function makeRoomForRenderer(): void {
    let excess = live().filter((instance) => instance.webgl).length + 1 - MAX_KEPT_RENDERERS;
    for (const sessionId of shownOrder) {
      if (excess <= 0) return;
      const instance = instances.get(sessionId);
      if (!instance?.webgl || isDisplayed(sessionId)) continue;
      disableWebglRenderer(instance);
      excess--;
    }
  }

  function resizeDisplayed(): void {
    for (const instance of displayed()) fitAndResize(instance);
  }

  /**
   * A new size, from the settings or the keyboard: every terminal on screen is fitted again and told its new
   * size. A hidden pane lies over the whole grid, where a fit would give its program the grid's size; a hidden
   * terminal is fitted when it is shown.
   */
  function applyFontSize(size: number): void {
    fontSize = size;
    for (const instance of live()) {
      instance.term.options.fontSize = size;
      if (isDisplayed(instance.sessionId)) fitAndResize(instance);
      instance.term.refresh(0, instance.term.rows - 1);
    }
    for (const instance of live()) applyXtermTheme(instance.term, palette);
  }

  function applyPalette(next: TerminalPalette): void {
    palette = next;
    for (const instance of live()) applyXtermTheme(instance.term, next);
  }

  /**
   * The session's widget takes the focus shortly; one whose shell is still starting takes it once its widget
   * is made, so a terminal just started from the picker takes the keys typed next. The returned function
   * withdraws this, as when another session becomes the active one.
   */
  function focusSoon(sessionId: string): () => void {
    const timer = setTimeout(() => {
      const instance = instances.get(sessionId);
      if (instance && !instance.disposed) focusWidget(instance);
      else focusOnceMade = sessionId;
    }, FOCUS_DELAY_MS);
    return () => {
      clearTimeout(timer);
      if (focusOnceMade === sessionId) focusOnceMade = null;
    };
  }

  function focusWidget(instance: TerminalInstance): void {
    instance.term.focus();
    fitToPane(instance);
  }

  // A terminal on screen is fitted and its program told a new size in one step, so that keys typed right after
  // a change of layout reach a program that knows its size already. A hidden pane lies over the whole grid: a
  // terminal off screen is only fitted, and its program learns its size once it is shown.
  function fitToPane(instance: TerminalInstance): void {
    if (isDisplayed(instance.sessionId)) fitAndResize(instance);
    else fitOnly(instance);
  }

  const liveInstance = (sessionId: string) => {
    const instance = instances.get(sessionId);
    return instance && !instance.disposed ? instance : undefined;
  };

  /** The session's terminal takes the keys again, as after its context menu. */
  function focusTerminal(sessionId: string): void {
    const instance = liveInstance(sessionId);
    if (instance) focusWidget(instance);
  }

  function hasSelection(sessionId: string): boolean {
    return liveInstance(sessionId)?.term.hasSelection() ?? false;
  }

  /** Within the user's click: the clipboard takes a write only then. */
  function copySelectionOf(sessionId: string): void {
    const instance = liveInstance(sessionId);
    if (instance) copySelection(instance.term);
  }

  function pasteClipboardInto(sessionId: string): void {
    const instance = liveInstance(sessionId);
    if (instance) void pasteDesktopSelection(instance.term, "clipboard", () => instance.disposed);
  }

  /** A multi-source session's new folder, chosen by the user: its shell starts again there. */
  async function changeSourcePath(session: TerminalSession): Promise<void> {
    // Outside the desktop app there is no picker: the terminal simply stays where it is.
    const folder = await pickFolder("Select Source Path").catch(() => null);
    if (!folder) return;
    useSessionStore.getState().updateSessionSourcePath(session.id, folder);
    captureAndDiscard(session.id);
    attach({ ...session, sourcePath: folder }, folder, true);
  }

  /**
   * The Restore button: the stored text is shown again, dimmed, in the widget only, and the agent's resume
   * command is typed. Answers whether the session had a terminal to restore into.
   */
  function restoreSession(session: TerminalSession, workspacePath: string | undefined): boolean {
    const instance = instances.get(session.id);
    if (!instance || instance.disposed) return false;
    const shown =
      session.previousScrollback && restoredScrollback(session.previousScrollback, styledCursorLine(instance.term));
    // After any output still kept for the widget, so the text keeps its place.
    if (shown) instance.output.push(shown, false);
    const command = resolveResumeCommand(session, session.sourcePath ?? workspacePath);
    if (command) {
      instance.initCommandSent = command;
      sendTerminalLine(instance.ptyId, command).then(
        () => useSessionStore.getState().updateSessionContinuity(session.id, { agentStatus: "running" }),
        () => {
          instance.initCommandSent = undefined;
        },
      );
    }
    return true;
  }

  /** Every terminal's text reaches its record, with one save. */
  function captureAll(): void {
    capture.captureAll(live().map((instance) => [instance.sessionId, instance.term]));
  }

  // A page that is replaced (reloaded, or left for another) or whose window closes never unmounts the grid:
  // the last copy is made as the page goes. The shell carries out the save it sends, and then ends the
  // terminals the page opened.
  window.addEventListener("pagehide", captureAll);

  /** The grid leaves the page: runs are dropped and every terminal is captured and closed. */
  function stop(): void {
    stopped = true;
    window.removeEventListener("pagehide", captureAll);
    tracker.dispose();
    captureAll();
    for (const sessionId of [...instances.keys()]) discard(sessionId);
    pollWhileTerminalsLive();
    hideFromAutomation();
    withdrawBusyCheck();
  }

  return {
    sync,
    showWorkspace,
    readBeforeShowing,
    resizeDisplayed,
    applyFontSize,
    applyPalette,
    focusSoon,
    focusTerminal,
    hasSelection,
    copySelectionOf,
    pasteClipboardInto,
    changeSourcePath,
    restoreSession,
    stop,
  };
}
