import { afterEach, expect, it, vi } from "vitest";
import {
  createTerminalRegistry,
  HIDDEN_POLL_INTERVAL_MS,
  HIDDEN_READ_BYTES,
  MAX_KEPT_RENDERERS,
  POLL_INTERVAL_MS,
  READ_AFTER_KEYS_MS,
  SHOWN_READ_BYTES,
} from "@/components/terminal/terminal-registry";
import type { TerminalRegistry } from "@/components/terminal/terminal-registry";
import { MIN_READ_BYTES } from "@/components/terminal/output-pacer";
import { themePresets } from "@/lib/theme/presets";
import { useSessionStore } from "@/stores/session-store";
import { installFakeBridge, removeFakeBridge } from "./support/fake-bridge";

const live = vi.hoisted(() => ({ widgets: 0, renderers: 0 }));
// How many times a widget was given the focus.
const focusCalls = vi.hoisted(() => ({ count: 0 }));
// Every renderer ever made, disposed or not.
const made = vi.hoisted(() => ({ renderers: 0 }));
// What the widgets were handed; `held`, when set, keeps their parse callbacks until the test calls them, as a
// busy widget would.
// `type` hands the last widget made a key, as the user's typing does.
const widgetInput = vi.hoisted(() => ({
  written: [] as string[],
  held: undefined as (() => void)[] | undefined,
  type: undefined as ((data: string) => void) | undefined,
}));
// The size of every pane in cells at the default font size; a larger font fits fewer.
const pane = vi.hoisted(() => ({ rows: 24, cols: 80 }));

vi.mock("@/components/terminal/terminal-instance", async (importOriginal) => ({
  ...(await importOriginal<typeof import("@/components/terminal/terminal-instance")>()),
  // A widget without a real renderer, which jsdom lacks; it counts what is made and released.
  createWidget: vi.fn(async () => {
    live.widgets++;
    // The lines written, as the widget's buffer gives them to a copy of its text.
    const lines: string[] = [];
    const term = {
      rows: 24,
      cols: 80,
      options: {} as { fontSize?: number },
      buffer: {
        active: {
          get length() {
            return lines.length;
          },
          baseY: 0,
          cursorY: 0,
          getLine: (y: number) => (y < lines.length ? { translateToString: () => lines[y], isWrapped: false } : undefined),
        },
      },
      onData: (handler: (data: string) => void) => {
        widgetInput.type = handler;
        return { dispose: () => undefined };
      },
      write: (text: string, parsed?: () => void) => {
        widgetInput.written.push(text);
        lines.push(...text.split("\r\n").filter(Boolean));
        if (parsed) widgetInput.held?.push(parsed) ?? parsed();
      },
      refresh: () => undefined,
      loadAddon: () => undefined,
      focus: () => focusCalls.count++,
      dispose: () => live.widgets--,
    };
    const fit = () => {
      const scale = 14 / (term.options.fontSize ?? 14);
      term.rows = Math.floor(pane.rows * scale);
      term.cols = Math.floor(pane.cols * scale);
    };
    return { term, fit: { fit } };
  }),
}));

vi.mock("@xterm/addon-webgl", () => ({
  WebglAddon: class {
    constructor() {
      live.renderers++;
      made.renderers++;
    }
    onContextLoss() {}
    dispose() {
      live.renderers--;
    }
  },
}));

function newRegistry(isRestoreOffered: (sessionId: string) => boolean = () => false) {
  return createTerminalRegistry({
    fontSize: 14,
    palette: themePresets[0].terminalPalette,
    onLoadingChange: () => undefined,
    onStartError: () => undefined,
    isRestoreOffered,
    onTyped: () => undefined,
  });
}

// What a program that prints `text` on every tick has printed since the last read of its terminal: a read that
// brings the text is followed at once by one that finds nothing more.
const printedAt = new Map<number, number>();
function printedOnceATick(ptyId: number, text: string): string {
  if (printedAt.get(ptyId) === Date.now()) return "";
  printedAt.set(ptyId, Date.now());
  return text;
}

afterEach(() => {
  printedAt.clear();
  Object.assign(pane, { rows: 24, cols: 80 });
  widgetInput.written = [];
  widgetInput.held = undefined;
  widgetInput.type = undefined;
  vi.useRealTimers();
  removeFakeBridge();
  useSessionStore.getState().reset();
});

it("runs no timer while there is no terminal to read", () => {
  vi.useFakeTimers();
  const registry = newRegistry();
  registry.sync([], () => undefined);
  registry.showWorkspace("ws-empty");
  vi.runOnlyPendingTimers();
  expect(vi.getTimerCount()).toBe(0);
  registry.stop();
});

// A thousand terminals opened, fed and closed one after another leave nothing behind in the page: no widget,
// renderer, shell or timer.
it("keeps nothing of a thousand terminals opened, fed and closed", async () => {
  vi.useFakeTimers();
  let nextPty = 0;
  const open = new Set<number>();
  installFakeBridge({
    pty_create: () => {
      open.add(nextPty);
      return nextPty++;
    },
    pty_read: ({ id }) => printedOnceATick(id as number, "a line of output\r\n"),
    pty_close: ({ id }) => void open.delete(id as number),
  });
  const registry = newRegistry();
  registry.showWorkspace("ws");
  useSessionStore.setState({ isHydrated: true });
  const sessions = useSessionStore.getState();

  for (let cycle = 0; cycle < 1000; cycle++) {
    const session = sessions.addSession("ws");
    const host = document.createElement("div");
    host.id = `terminal-${session.id}`;
    document.body.append(host);
    registry.sync(useSessionStore.getState().sessions, () => "/work");
    // Long enough for the shell to start, the widget to be made and fed by the poll, on screen.
    await vi.advanceTimersByTimeAsync(300);
    if (cycle === 0) expect([live.widgets, live.renderers, open.size]).toEqual([1, 1, 1]);
    sessions.removeSession(session.id);
    host.remove();
    registry.sync(useSessionStore.getState().sessions, () => "/work");
  }

  await vi.advanceTimersByTimeAsync(0);
  expect({ ...live, shells: open.size, timers: vi.getTimerCount() }).toEqual({
    widgets: 0,
    renderers: 0,
    shells: 0,
    timers: 0,
  });
  expect(nextPty).toBe(1000);
  registry.stop();
});

// Each renderer made and dropped keeps native memory in the web view, so a terminal keeps its renderer off
// screen: switching between workspaces makes none anew, and only past the bound do the terminals off screen
// longest give theirs up.
it("makes no renderer anew on a workspace switch and keeps a bounded number of them", async () => {
  vi.useFakeTimers();
  let nextPty = 0;
  installFakeBridge({ pty_create: () => nextPty++, pty_read: () => "" });
  const registry = newRegistry();
  useSessionStore.setState({ isHydrated: true });
  const workspaces = Array.from({ length: MAX_KEPT_RENDERERS + 2 }, (_, index) => `ws-${index}`);
  const madeBefore = made.renderers;
  const show = async (workspaceId: string) => {
    registry.showWorkspace(workspaceId);
    await vi.advanceTimersByTimeAsync(200);
  };
  // A terminal opened in its workspace, on screen.
  const openIn = async (workspaceId: string) => {
    const session = useSessionStore.getState().addSession(workspaceId);
    const host = document.createElement("div");
    host.id = `terminal-${session.id}`;
    document.body.append(host);
    await show(workspaceId);
    registry.sync(useSessionStore.getState().sessions, () => "/work");
    await vi.advanceTimersByTimeAsync(200);
  };
  // Four workspaces of four terminals, the most a workspace holds: a renderer's first frame in this web view's
  // software GL compiles its shaders anew and holds the page for most of a second, so none is made again.
  for (const workspaceId of workspaces.slice(0, 4)) {
    for (let terminal = 0; terminal < 4; terminal++) await openIn(workspaceId);
  }
  expect(made.renderers - madeBefore).toBe(16);
  for (let round = 0; round < 1000; round++) await show(workspaces[round % 4]);
  expect({ made: made.renderers - madeBefore, live: live.renderers }).toEqual({ made: 16, live: 16 });

  for (const workspaceId of workspaces.slice(4)) {
    await openIn(workspaceId);
    expect(live.renderers).toBeLessThanOrEqual(MAX_KEPT_RENDERERS);
  }
  expect(live.renderers).toBe(MAX_KEPT_RENDERERS);
  registry.stop();
  expect(live.renderers).toBe(0);
});

// Four terminals of a workspace off screen and one on screen, all printing: the one on screen is read every
// tick with the larger bound, each hidden one every 1.5 s with the small one, and never two hidden ones in one
// tick, nor in a tick of the one on screen, so their output reaches the page a little at a time.
it("bounds every read and spreads the reads of terminals off screen over the ticks", async () => {
  vi.useFakeTimers();
  let nextPty = 0;
  const reads: { at: number; id: number; maxBytes: unknown }[] = [];
  installFakeBridge({
    pty_create: () => nextPty++,
    pty_read: ({ id, maxBytes }) => {
      reads.push({ at: Date.now(), id: id as number, maxBytes });
      return printedOnceATick(id as number, "output\r\n");
    },
  });
  const registry = newRegistry();
  registry.showWorkspace("ws-shown");
  useSessionStore.setState({ isHydrated: true });
  const sessions = useSessionStore.getState();
  const shown = sessions.addSession("ws-shown");
  const hidden = [0, 1, 2, 3].map(() => sessions.addSession("ws-hidden"));
  for (const session of [shown, ...hidden]) {
    const host = document.createElement("div");
    host.id = `terminal-${session.id}`;
    document.body.append(host);
  }
  registry.sync(useSessionStore.getState().sessions, () => "/work");
  await vi.advanceTimersByTimeAsync(1000);
  reads.length = 0;
  const start = Date.now();
  await vi.advanceTimersByTimeAsync(6000);

  const shownPty = 0;
  const shownReads = reads.filter((read) => read.id === shownPty);
  expect(shownReads.length).toBeGreaterThanOrEqual(6000 / POLL_INTERVAL_MS - 1);
  expect(new Set(shownReads.map((read) => read.maxBytes))).toEqual(new Set([SHOWN_READ_BYTES]));
  const hiddenReads = reads.filter((read) => read.id !== shownPty);
  expect(new Set(hiddenReads.map((read) => read.maxBytes))).toEqual(new Set([HIDDEN_READ_BYTES]));
  for (const pty of [1, 2, 3, 4]) {
    const times = hiddenReads.filter((read) => read.id === pty).map((read) => read.at - start);
    expect(times.length).toBeGreaterThanOrEqual(3);
    for (let index = 1; index < times.length; index++)
      expect(times[index] - times[index - 1]).toBeLessThanOrEqual(HIDDEN_POLL_INTERVAL_MS + POLL_INTERVAL_MS);
  }
  const perTick = new Map<number, number>();
  for (const read of hiddenReads) perTick.set(read.at, (perTick.get(read.at) ?? 0) + 1);
  expect(Math.max(...perTick.values())).toBe(1);
  // Halfway between the ticks of the terminal on screen.
  const shownTimes = new Set(shownReads.map((read) => read.at));
  expect(hiddenReads.filter((read) => shownTimes.has(read.at))).toEqual([]);
  registry.stop();
  document.body.replaceChildren();
});

// A terminal in each of the given workspaces, with "ws-shown" on screen; their shells are numbered from 0.
function showTerminals(registry: TerminalRegistry, workspaceIds: string[]): void {
  registry.showWorkspace("ws-shown");
  useSessionStore.setState({ isHydrated: true });
  for (const workspaceId of workspaceIds) {
    const host = document.createElement("div");
    host.id = `terminal-${useSessionStore.getState().addSession(workspaceId).id}`;
    document.body.append(host);
  }
  registry.sync(useSessionStore.getState().sessions, () => "/work");
}

// A hidden pane lies over the whole grid, so a terminal fitted there would tell its program the grid's size:
// after the font keys only the terminals on screen are fitted, and a hidden one is fitted once it is shown.
it("tells only the terminals on screen their new size after the font keys", async () => {
  vi.useFakeTimers();
  let nextPty = 0;
  const resized: number[] = [];
  installFakeBridge({
    pty_create: () => nextPty++,
    pty_read: () => "",
    pty_resize: ({ id }) => void resized.push(id as number),
  });
  const registry = newRegistry();
  showTerminals(registry, ["ws-shown", "ws-hidden"]);
  await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS);
  resized.length = 0;
  registry.applyFontSize(18);
  expect(resized).toEqual([0]);
  registry.showWorkspace("ws-hidden");
  await vi.advanceTimersByTimeAsync(0);
  expect(resized).toEqual([0, 1]);
  registry.stop();
  document.body.replaceChildren();
});

// Keys typed right after a change of layout must reach a program that knows its new size: the pass that fits a
// terminal on screen to its new pane tells its program at once, and a fit that changes nothing tells nothing.
it("tells a program its new size in the step that fits its widget, and only a size that changed", async () => {
  vi.useFakeTimers();
  let nextPty = 0;
  const resized: unknown[] = [];
  installFakeBridge({
    pty_create: () => nextPty++,
    pty_read: () => "",
    pty_resize: ({ id, rows, cols }) => void resized.push([id, rows, cols]),
  });
  const registry = newRegistry();
  showTerminals(registry, ["ws-shown"]);
  await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS);
  expect(resized).toEqual([[0, 24, 80]]);

  Object.assign(pane, { rows: 50, cols: 150 });
  registry.sync(useSessionStore.getState().sessions, () => "/work");
  expect(resized).toEqual([
    [0, 24, 80],
    [0, 50, 150],
  ]);
  registry.resizeDisplayed();
  registry.showWorkspace("ws-shown");
  await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS);
  expect(resized).toHaveLength(2);
  registry.stop();
  document.body.replaceChildren();
});

// A read that comes back at its bound leaves more waiting: the terminal on screen is read again as soon as its
// widget has parsed the text, and one off screen waits for its next turn.
it("reads a terminal on screen again at once while its reads come back full", async () => {
  vi.useFakeTimers();
  let nextPty = 0;
  const waiting = new Map<number, number>();
  const reads: { at: number; id: number }[] = [];
  installFakeBridge({
    pty_create: () => {
      waiting.set(nextPty, 3);
      return nextPty++;
    },
    pty_read: ({ id, maxBytes }) => {
      reads.push({ at: Date.now(), id: id as number });
      const left = waiting.get(id as number) ?? 0;
      if (left === 0) return "";
      waiting.set(id as number, left - 1);
      return "x".repeat(maxBytes as number);
    },
  });
  const registry = newRegistry();
  showTerminals(registry, ["ws-shown", "ws-hidden"]);
  await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS + 10);
  const first = reads.filter((read) => read.id === 0);
  // Three full reads and the one that finds the rest empty, all within the first tick.
  expect(first.length).toBe(4);
  expect(first[3].at - first[0].at).toBeLessThan(POLL_INTERVAL_MS);
  await vi.advanceTimersByTimeAsync(HIDDEN_POLL_INTERVAL_MS * 2);
  const hidden = reads.filter((read) => read.id === 1);
  expect(hidden.length).toBeGreaterThanOrEqual(2);
  for (let index = 1; index < hidden.length; index++)
    expect(hidden[index].at - hidden[index - 1].at).toBeGreaterThanOrEqual(HIDDEN_POLL_INTERVAL_MS);
  registry.stop();
  document.body.replaceChildren();
});

// While a flood lasts, each read is the next batch: it is on its way while the widget parses the last one,
// and once it is kept nothing more is read until the widget takes it; the rest stays in the backend. The
// texts reach the widget in order, one batch each. A program printing about as fast as the bridge carries it
// leaves each read a little short of its bound (it finds only what came while the one before travelled),
// which means more is coming all the same.
it.each([
  ["that come back full", (maxBytes: number) => maxBytes],
  ["of a batch's worth, short of their bound", () => MIN_READ_BYTES],
])("reads a terminal on screen one batch ahead of its busy widget, in order, with reads %s", async (_, length) => {
  vi.useFakeTimers();
  const letters = ["a", "b", "c", "d", "e", "f"];
  const answered: string[] = [];
  installFakeBridge({
    pty_create: () => 0,
    pty_read: ({ maxBytes }) => {
      const text = (letters[answered.length] ?? "").repeat(length(maxBytes as number));
      answered.push(text);
      return text;
    },
  });
  widgetInput.held = [];
  const registry = newRegistry();
  showTerminals(registry, ["ws-shown"]);
  await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS + 10);
  // The first text is being parsed and the second waits for the widget.
  expect([answered.length, widgetInput.written.length]).toEqual([2, 1]);
  await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS * 3);
  expect(answered.length).toBe(2);
  for (let batch = 2; batch <= letters.length; batch++) {
    widgetInput.held.shift()?.();
    await vi.advanceTimersByTimeAsync(0);
    expect([answered.length, widgetInput.written.length]).toEqual([Math.min(batch + 1, letters.length + 1), batch]);
  }
  widgetInput.held.shift()?.();
  await vi.advanceTimersByTimeAsync(0);
  expect(widgetInput.written).toEqual(answered.filter(Boolean));
  registry.stop();
  document.body.replaceChildren();
});

// The first text after a key is parsed within the widget's write, before the read that brought it has been
// counted as over; the read the parse asks for must still go out at once, not a tick later.
it("reads a terminal on screen again as soon as its widget has parsed a text, also one parsed at once", async () => {
  vi.useFakeTimers();
  const texts = ["the first line\r\n", "the second line\r\n"];
  const reads: number[] = [];
  installFakeBridge({
    pty_create: () => 0,
    pty_read: () => {
      reads.push(Date.now());
      return texts.shift() ?? "";
    },
  });
  const registry = newRegistry();
  showTerminals(registry, ["ws-shown"]);
  await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS + 10);
  // Two short texts and the read that finds nothing more, all within the first tick.
  expect(reads.length).toBe(3);
  expect(reads[2] - reads[0]).toBeLessThan(POLL_INTERVAL_MS);
  expect(widgetInput.written).toEqual(["the first line\r\n", "the second line\r\n"]);
  registry.stop();
  document.body.replaceChildren();
});

// A key's echo, and the first output of a command an Enter starts, must not wait for the next tick of the poll;
// keys typed while that read is due are echoed by the same read.
it("reads a terminal a frame after keys reached its program, once for keys typed together", async () => {
  vi.useFakeTimers();
  let echo = "";
  const reads: number[] = [];
  installFakeBridge({
    pty_create: () => 0,
    pty_write: ({ data }) => void (echo += data as string),
    pty_read: () => {
      reads.push(Date.now());
      const text = echo;
      echo = "";
      return text;
    },
  });
  const registry = newRegistry();
  showTerminals(registry, ["ws-shown"]);
  await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS + 1);
  reads.length = 0;
  widgetInput.written = [];
  const typedAt = Date.now();
  widgetInput.type!("l");
  widgetInput.type!("s");
  await vi.advanceTimersByTimeAsync(READ_AFTER_KEYS_MS + 1);
  expect(widgetInput.written).toEqual(["ls"]);
  expect(reads[0] - typedAt).toBe(READ_AFTER_KEYS_MS);
  registry.stop();
  document.body.replaceChildren();
});

// A switch draws the workspace chosen a frame after the click, and laying out and painting it can take a few
// hundred milliseconds; what its terminals printed off screen must be in their widgets by then, not a tick after.
it("reads the terminals of a workspace chosen at once, before it is shown", async () => {
  vi.useFakeTimers();
  let nextPty = 0;
  const printed = new Map<number, string>();
  installFakeBridge({
    pty_create: () => nextPty++,
    pty_read: ({ id }) => {
      const text = printed.get(id as number) ?? "";
      printed.delete(id as number);
      return text;
    },
  });
  const registry = newRegistry();
  showTerminals(registry, ["ws-shown", "ws-hidden"]);
  // Past the first reads of both, the terminal off screen included.
  await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS * 2);
  widgetInput.written = [];
  printed.set(1, "tick-9\r\n");
  registry.readBeforeShowing("ws-hidden");
  await vi.advanceTimersByTimeAsync(0);
  expect(widgetInput.written).toEqual(["tick-9\r\n"]);
  registry.stop();
  document.body.replaceChildren();
});

it("does not read again at once after a read that failed", async () => {
  vi.useFakeTimers();
  let reads = 0;
  installFakeBridge({
    pty_create: () => 0,
    pty_read: ({ maxBytes }) => {
      if (reads++ > 0) throw "the terminal has gone";
      return "x".repeat(maxBytes as number);
    },
  });
  const registry = newRegistry();
  showTerminals(registry, ["ws-shown"]);
  await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS * 3 + 10);
  // The full read, the failed one straight after it, and one per tick after that.
  expect(reads).toBe(4);
  registry.stop();
  document.body.replaceChildren();
});

// A widget off screen draws nothing, so it takes its text in small pieces and the one on screen's echo waits for
// a piece at most; the one on screen takes its text whole, as each pause would be a frame of it. No piece ends
// in the first half of a character outside the Basic Multilingual Plane.
it("hands a terminal off screen its text in pieces and one on screen its text whole", async () => {
  vi.useFakeTimers();
  let nextPty = 0;
  // An emoji across the first piece's end.
  const text = "a".repeat(8 * 1024 - 1) + "😀" + "b".repeat(20000);
  installFakeBridge({ pty_create: () => nextPty++, pty_read: ({ id }) => printedOnceATick(id as number, text) });
  const registry = newRegistry();
  showTerminals(registry, ["ws-shown", "ws-hidden"]);
  await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS + 10);
  expect(widgetInput.written).toEqual([text]);
  widgetInput.written = [];
  await vi.advanceTimersByTimeAsync(HIDDEN_POLL_INTERVAL_MS);
  const pieces = widgetInput.written.filter((piece) => piece !== text);
  expect(pieces.length).toBeGreaterThan(1);
  expect(pieces.join("")).toBe(text);
  expect(Math.max(...pieces.map((piece) => piece.length))).toBeLessThanOrEqual(8 * 1024 + 1);
  expect(pieces[0].endsWith("😀")).toBe(true);
  registry.stop();
  document.body.replaceChildren();
});

// A page that is reloaded or whose window closes never unmounts its grid: as it goes, every terminal's text,
// on screen or not, reaches its record in one save of the document, and a session whose old text still waits
// for its Restore button keeps that text. With nothing new to copy it saves nothing, unless a save of its is
// still on its way, which the page may have been sending in pieces.
it("copies every terminal's text in one save when the page goes", async () => {
  vi.useFakeTimers();
  let nextPty = 0;
  const printed = new Set<number>();
  // Set, saves wait here for their answers.
  let heldSaves: (() => void)[] | undefined;
  const calls = installFakeBridge({
    pty_create: () => nextPty++,
    pty_read: ({ id }) => (printed.has(id as number) ? "" : (printed.add(id as number), `printed by ${id}\r\n`)),
    save_terminals: () => (heldSaves ? new Promise<null>((answer) => heldSaves!.push(() => answer(null))) : null),
  });
  useSessionStore.setState({ isHydrated: true });
  const held = useSessionStore.getState().addSession("ws-shown", undefined, undefined, { previousScrollback: "old" });
  const host = document.createElement("div");
  host.id = `terminal-${held.id}`;
  document.body.append(host);
  const registry = newRegistry((sessionId) => sessionId === held.id);
  showTerminals(registry, ["ws-shown", "ws-hidden"]);
  // Every terminal has printed, well before its throttled copy.
  await vi.advanceTimersByTimeAsync(500);
  expect(printed.size).toBe(3);
  const saves = () => calls.filter((call) => call.command === "save_terminals");
  const before = saves().length;

  window.dispatchEvent(new Event("pagehide"));
  expect(saves().length - before).toBe(1);
  const stored: { previousScrollback?: string }[] = JSON.parse(saves().at(-1)!.args.data as string).sessions;
  expect(stored.map((session) => session.previousScrollback)).toEqual(["old", "printed by 1", "printed by 2"]);

  await vi.advanceTimersByTimeAsync(0);
  window.dispatchEvent(new Event("pagehide"));
  expect(saves().length - before).toBe(1);
  heldSaves = [];
  useSessionStore.getState().setActiveSession(held.id);
  window.dispatchEvent(new Event("pagehide"));
  expect(saves().length - before).toBe(3);
  for (const answer of heldSaves) answer();
  registry.stop();
  document.body.replaceChildren();
});

it("gives the focus to the active terminal once its widget is made, where its shell starts after the focus was due", async () => {
  vi.useFakeTimers();
  const answers: ((id: number) => void)[] = [];
  installFakeBridge({ pty_create: () => new Promise<number>((answer) => answers.push(answer)), pty_read: () => "" });
  const registry = newRegistry();
  registry.showWorkspace("ws");
  useSessionStore.setState({ isHydrated: true });
  const open = (withdrawn: boolean) => {
    const session = useSessionStore.getState().addSession("ws");
    const host = document.createElement("div");
    host.id = `terminal-${session.id}`;
    document.body.append(host);
    registry.sync(useSessionStore.getState().sessions, () => "/work");
    const withdraw = registry.focusSoon(session.id);
    return { withdraw: withdrawn ? withdraw : () => undefined };
  };

  // The shell answers well after the focus was due.
  focusCalls.count = 0;
  open(false);
  await vi.advanceTimersByTimeAsync(500);
  answers[0](1);
  await vi.advanceTimersByTimeAsync(50);
  expect(focusCalls.count).toBe(1);

  // Another session became the active one meanwhile: the late widget takes no focus.
  const second = open(true);
  await vi.advanceTimersByTimeAsync(500);
  second.withdraw();
  answers[1](2);
  await vi.advanceTimersByTimeAsync(50);
  expect(focusCalls.count).toBe(1);
  registry.stop();
});
