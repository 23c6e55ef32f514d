// Terminals opened and closed all day make no GL context beyond the most they had at once: a disposed
// renderer's canvas is kept, with everything made in its context deleted, and the next renderer draws on it.
// And a disposed renderer leaves nothing behind that keeps its terminal alive.
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import type { TerminalInstance } from "@/components/terminal/terminal-instance";
import { installFakeBridge, removeFakeBridge } from "./support/fake-bridge";

// Every context made, with the objects made in it and not deleted.
const contexts = vi.hoisted(() => [] as { live: Set<object>; lost: boolean }[]);
// The renderers' cursor blink timers that run.
const blinking = vi.hoisted(() => new Set<ReturnType<typeof setInterval>>());

function fakeContext() {
  const context = { live: new Set<object>(), lost: false };
  contexts.push(context);
  const create = () => {
    const object = {};
    context.live.add(object);
    return object;
  };
  const remove = (object: object) => void context.live.delete(object);
  return {
    record: context,
    gl: {
      createBuffer: create,
      createFramebuffer: create,
      createProgram: create,
      createShader: create,
      createTexture: create,
      createVertexArray: create,
      deleteBuffer: remove,
      deleteFramebuffer: remove,
      deleteProgram: remove,
      deleteShader: remove,
      deleteTexture: remove,
      deleteVertexArray: remove,
      isContextLost: () => context.lost,
    },
  };
}

// The widget's GPU renderer as it uses canvases: it makes its own through the document, draws on it, and when
// disposed deletes its program and buffer but leaves its shader and vertex array in the context. While its
// widget's text box has the focus it blinks the cursor on a timer that only a blur stops, which its disposal
// leaves running.
vi.mock("@xterm/addon-webgl", () => ({
  WebglAddon: class {
    canvas?: HTMLCanvasElement;
    made: object[] = [];
    activate(term: { element: HTMLElement; textarea: HTMLTextAreaElement }) {
      this.canvas = document.createElement("canvas");
      const gl = this.canvas.getContext("webgl2") as unknown as ReturnType<typeof fakeContext>["gl"];
      this.made = [gl.createProgram(), gl.createBuffer()];
      gl.createShader();
      gl.createVertexArray();
      term.element.append(this.canvas);
      let blink: ReturnType<typeof setInterval> | undefined;
      const pause = () => {
        clearInterval(blink);
        blinking.delete(blink as ReturnType<typeof setInterval>);
      };
      const resume = () => {
        pause();
        blink = setInterval(() => this.canvas?.getContext("webgl2"), 600);
        blinking.add(blink);
      };
      const listening = new AbortController();
      term.textarea.addEventListener("focus", resume, { signal: listening.signal });
      term.textarea.addEventListener("blur", pause, { signal: listening.signal });
      if (document.activeElement === term.textarea) resume();
      this.dispose = () => {
        gl.deleteProgram(this.made[0]);
        gl.deleteBuffer(this.made[1]);
        this.canvas?.remove();
        listening.abort();
      };
    }
    onContextLoss() {}
    dispose() {}
  },
}));

let pool: typeof import("@/components/terminal/renderer-canvas-pool");
let terminals: typeof import("@/components/terminal/terminal-instance");

beforeEach(async () => {
  contexts.length = 0;
  const byCanvas = new WeakMap<HTMLCanvasElement, unknown>();
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockImplementation(function (this: HTMLCanvasElement) {
    if (!byCanvas.has(this)) byCanvas.set(this, fakeContext().gl);
    return byCanvas.get(this) as never;
  });
  installFakeBridge({ pty_close: () => null });
  vi.resetModules();
  pool = await import("@/components/terminal/renderer-canvas-pool");
  terminals = await import("@/components/terminal/terminal-instance");
});

afterEach(() => {
  for (const blink of blinking) clearInterval(blink);
  blinking.clear();
  vi.restoreAllMocks();
  removeFakeBridge();
});

function newTerminal(): TerminalInstance {
  const element = document.createElement("div");
  const textarea = document.createElement("textarea");
  element.append(textarea);
  document.body.append(element);
  // The widget marks itself focused as its text box takes and loses the focus.
  textarea.addEventListener("focus", () => element.classList.add("focus"));
  textarea.addEventListener("blur", () => element.classList.remove("focus"));
  const term = {
    element,
    textarea,
    rows: 24,
    options: {},
    refresh: () => undefined,
    loadAddon: (addon: { activate(term: unknown): void }) => addon.activate(term),
    dispose: () => element.remove(),
  };
  return { term, disposed: false, ptyId: 1, output: { dispose: () => undefined } } as unknown as TerminalInstance;
}

const liveObjects = () => contexts.reduce((sum, context) => sum + context.live.size, 0);
const drawnCanvases = () => new Set([...document.querySelectorAll("canvas")]).size;

it("makes one GL context for 200 terminals opened and closed one after another, and leaves nothing in it", async () => {
  for (let cycle = 0; cycle < 200; cycle++) {
    const instance = newTerminal();
    await terminals.enableWebglRenderer(instance);
    expect(instance.term.element?.querySelector("canvas")).not.toBeNull();
    terminals.disposeTerminal(instance);
  }
  expect({ contexts: contexts.length, liveObjects: liveObjects(), canvasesInPage: drawnCanvases() }).toEqual({
    contexts: 1,
    liveObjects: 0,
    canvasesInPage: 0,
  });
});

it("keeps a few unused canvases, makes new ones only past them, and never reuses a lost one", async () => {
  const openTogether = async (count: number) => {
    const opened = Array.from({ length: count }, newTerminal);
    for (const instance of opened) await terminals.enableWebglRenderer(instance);
    return opened;
  };
  // Six at once, closed, six again: the four kept serve four of them.
  for (const instance of await openTogether(6)) terminals.disposeTerminal(instance);
  const again = await openTogether(6);
  expect(contexts.length).toBe(6 + 6 - pool.IDLE_CANVASES);
  // A context lost while in use is dropped with its renderer.
  contexts.forEach((context) => (context.lost = true));
  for (const instance of again) terminals.disposeTerminal(instance);
  await openTogether(1);
  expect(contexts.length).toBe(6 + 6 - pool.IDLE_CANVASES + 1);
  // Switching renderers off and on for terminals that stay reuses their canvases as well.
  const staying = await openTogether(3);
  const made = contexts.length;
  for (let round = 0; round < 50; round++)
    for (const instance of staying) {
      terminals.disableWebglRenderer(instance);
      await terminals.enableWebglRenderer(instance);
    }
  expect(contexts.length).toBe(made);
});

it("leaves no cursor timer of a renderer disposed while its terminal had the focus", async () => {
  const cases = [
    { name: "terminal closed", drop: (instance: TerminalInstance) => terminals.disposeTerminal(instance) },
    { name: "renderer switched off", drop: (instance: TerminalInstance) => terminals.disableWebglRenderer(instance) },
  ];
  for (const { name, drop } of cases) {
    const instance = newTerminal();
    instance.term.textarea?.focus();
    await terminals.enableWebglRenderer(instance);
    expect(blinking.size, name).toBe(1);
    drop(instance);
    expect(blinking.size, name).toBe(0);
    instance.term.element?.remove();
  }
});

it("tells a widget without the focus of no blur when its renderer goes, as a blur is reported to its program", async () => {
  const instance = newTerminal();
  await terminals.enableWebglRenderer(instance);
  let blurs = 0;
  instance.term.textarea?.addEventListener("blur", () => blurs++);
  terminals.disableWebglRenderer(instance);
  expect(blurs).toBe(0);
  terminals.disposeTerminal(instance);
});

// The bundle's minifier may inline the making of a canvas into the function that asks for one, whose scope
// holds the caller's terminal: a closure left on a kept canvas would keep that terminal for as long.
it("leaves no closure on a kept canvas or its context, only methods and bound functions", async () => {
  const instance = newTerminal();
  await terminals.enableWebglRenderer(instance);
  terminals.disposeTerminal(instance);
  const kept = pool.takeRendererCanvas();
  const context = kept?.canvas.getContext("webgl2") as unknown as Record<string, { name: string }>;
  const closures = [
    ...Object.entries(kept ?? {}).filter(([, value]) => typeof value === "function").map(([key]) => `canvas.${key}`),
    ...Object.entries(context)
      .filter(([key, value]) => /^(create|delete)/.test(key) && !value.name.startsWith("bound "))
      .map(([key]) => `context.${key}`),
  ];
  expect(closures).toEqual([]);
});
