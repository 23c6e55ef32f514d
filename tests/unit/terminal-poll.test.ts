import { afterEach, expect, it, vi } from "vitest";
import { createTerminalRegistry } from "@/components/terminal/terminal-registry";
import { themePresets } from "@/lib/theme/presets";
import { useSessionStore } from "@/stores/session-store";
import { installFakeBridge, removeFakeBridge } from "./support/fake-bridge";

const live = vi.hoisted(() => ({ widgets: 0, renderers: 0 }));

vi.mock("@/components/terminal/terminal-instance", async (importOriginal) => ({
  ...(await importOriginal<typeof import("@/components/terminal/terminal-instance")>()),
  // A widget without a real renderer, which jsdom lacks; it counts what is made and released.
  createWidget: vi.fn(async () => {
    live.widgets++;
    const term = {
      rows: 24,
      cols: 80,
      options: {},
      buffer: { active: { length: 0, baseY: 0, cursorY: 0, getLine: () => undefined } },
      onData: () => ({ dispose: () => undefined }),
      write: (_text: string, parsed?: () => void) => parsed?.(),
      refresh: () => undefined,
      loadAddon: () => undefined,
      focus: () => undefined,
      dispose: () => live.widgets--,
    };
    return { term, fit: { fit: () => undefined } };
  }),
}));

vi.mock("@xterm/addon-webgl", () => ({
  WebglAddon: class {
    constructor() {
      live.renderers++;
    }
    onContextLoss() {}
    dispose() {
      live.renderers--;
    }
  },
}));

function newRegistry() {
  return createTerminalRegistry({
    fontSize: 14,
    palette: themePresets[0].terminalPalette,
    onLoadingChange: () => undefined,
    isRestoreOffered: () => false,
    onTyped: () => undefined,
  });
}

afterEach(() => {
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
    pty_read: () => "a line of output\r\n",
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
