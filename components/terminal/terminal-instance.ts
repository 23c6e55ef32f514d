// One terminal widget bound to one backend terminal, and what is done to it: fitting, the GPU renderer,
// disposal. The widget's modules are loaded on first use: they need a window, and pages are pre-rendered.
import type { FitAddon } from "@xterm/addon-fit";
import type { WebglAddon } from "@xterm/addon-webgl";
import type { ITerminalOptions, Terminal } from "@xterm/xterm";
import { ptyClose, ptyResize } from "@/lib/pty";
import { applyXtermTheme, toXtermTheme, xtermBaseOptions } from "@/lib/theme/xterm";
import type { TerminalPalette } from "@/lib/theme/presets";
import { cursorRest } from "./cursor-rest";
import { fontSizeStep } from "./font-size";
import { inputMethodCommits } from "./input-method-commits";
import { drawOn, giveBackRendererCanvas, takeRendererCanvas, type RendererCanvas } from "./renderer-canvas-pool";
import type { KeystrokeQueue } from "./keystroke-queue";
import { copySelection, isCopyKey, selectionClipboard } from "./selection-clipboard";
import { terminalLinkHandler } from "./terminal-links";
import type { OutputPacer } from "./output-pacer";

// After the bundled fonts come the installed ones that draw what those lack: CJK text, then symbols and emoji.
export const TERMINAL_FONT_FAMILY =
  "'MesloLGS NF', 'FiraCode Nerd Font', 'Hack Nerd Font', Menlo, 'Cascadia Code', " +
  "'WenQuanYi Micro Hei Mono', Symbola, monospace";

export interface TerminalInstance {
  sessionId: string;
  term: Terminal;
  fit: FitAddon;
  ptyId: number;
  lastSourcePath?: string;
  disposed: boolean;
  webgl?: WebglAddon;
  // The kept canvas the GPU renderer draws on, given back when the renderer goes.
  rendererCanvas?: RendererCanvas;
  initCommandSent?: string;
  keystrokes: KeystrokeQueue;
  // Set while a read is on its way: a terminal never has two, so output cannot arrive out of order.
  reading: boolean;
  // The last read came back at its bound, or brought a batch's worth: more output may wait in the backend.
  moreWaiting: boolean;
  // What was read and waits for the widget, or is being parsed.
  output: OutputPacer;
  // When the last read was sent (Date.now()), 0 before the first.
  lastReadAt: number;
  // The size the backend was last told, as "rowsxcols", so that a fit that changes nothing sends nothing.
  toldSize?: string;
}

type WidgetModules = [
  typeof import("@xterm/xterm"),
  typeof import("@xterm/addon-fit"),
  typeof import("@xterm/addon-unicode11"),
];
let widgetModules: Promise<WidgetModules> | undefined;

// The font is loaded before the first widget measures its cells; a widget measured with a fallback font
// would keep the wrong cell size.
export function loadWidgetModules() {
  widgetModules ??= Promise.all([
    import("@xterm/xterm"),
    import("@xterm/addon-fit"),
    import("@xterm/addon-unicode11"),
    document.fonts.load(`16px "MesloLGS NF"`).catch(() => undefined),
  ]).then(([xterm, fit, unicode11]): WidgetModules => [xterm, fit, unicode11]);
  return widgetModules;
}

export function widgetOptions(fontSize: number, palette: TerminalPalette): ITerminalOptions {
  return {
    ...xtermBaseOptions,
    fontFamily: TERMINAL_FONT_FAMILY,
    fontSize,
    theme: toXtermTheme(palette),
    linkHandler: terminalLinkHandler,
    // The Unicode version of the character widths is chosen through the widget's proposed interface.
    allowProposedApi: true,
  };
}

export async function createWidget(host: HTMLElement, fontSize: number, palette: TerminalPalette) {
  const [{ Terminal }, { FitAddon }, { Unicode11Addon }] = await loadWidgetModules();
  const term = new Terminal(widgetOptions(fontSize, palette));
  const fit = new FitAddon();
  term.loadAddon(fit);
  // Emoji take two cells, as the programs that print them count them; the default table of an older Unicode
  // version gives them one and draws the rest of the line a cell off.
  term.loadAddon(new Unicode11Addon());
  term.unicode.activeVersion = "11";
  term.loadAddon(cursorRest());
  term.attachCustomKeyEventHandler((event) => {
    // The font-size shortcuts belong to the grid; the shell never sees them, nor the copy keys.
    if (fontSizeStep(event) !== 0) return false;
    if (!isCopyKey(event)) return true;
    event.preventDefault();
    if (event.type === "keydown") copySelection(term);
    return false;
  });
  host.replaceChildren();
  term.open(host);
  term.loadAddon(inputMethodCommits());
  term.loadAddon(selectionClipboard());
  applyXtermTheme(term, palette);
  return { term, fit };
}

/** Fits the widget to its pane and tells the backend its size if it changed; a failure touches no other terminal. */
export function fitAndResize(instance: TerminalInstance): void {
  if (instance.disposed) return;
  try {
    instance.fit.fit();
  } catch {
    return;
  }
  const { rows, cols } = instance.term;
  const size = `${rows}x${cols}`;
  if (rows <= 0 || cols <= 0 || size === instance.toldSize) return;
  instance.toldSize = size;
  ptyResize(instance.ptyId, rows, cols).catch(() => {
    // Told again at the next fit.
    if (instance.toldSize === size) instance.toldSize = undefined;
  });
}

export function fitOnly(instance: TerminalInstance): void {
  if (instance.disposed) return;
  try {
    instance.fit.fit();
  } catch {
    // A pane without a size yet; the next resize notification fits it.
  }
}

function refreshAll(term: Terminal): void {
  term.refresh(0, term.rows - 1);
}

export async function enableWebglRenderer(instance: TerminalInstance, palette?: TerminalPalette): Promise<void> {
  if (instance.disposed || instance.webgl) return;
  try {
    if (palette) applyXtermTheme(instance.term, palette);
    const { WebglAddon } = await import("@xterm/addon-webgl");
    if (instance.disposed || instance.webgl) return;
    // The drawing buffer is kept between frames: WebKitGTK may composite the canvas after the buffer was
    // cleared, and the terminal then shows nothing but the background.
    const addon = new WebglAddon(true);
    addon.onContextLoss(() => {
      if (instance.webgl !== addon) return;
      dropRenderer(instance);
      if (palette) applyXtermTheme(instance.term, palette);
      else refreshAll(instance.term);
    });
    const rendererCanvas = takeRendererCanvas();
    const load = () => instance.term.loadAddon(addon);
    let drawsOnIt = false;
    try {
      if (rendererCanvas) drawsOnIt = drawOn(rendererCanvas, load);
      else load();
    } finally {
      if (rendererCanvas && !drawsOnIt) giveBackRendererCanvas(rendererCanvas);
    }
    if (drawsOnIt) instance.rendererCanvas = rendererCanvas;
    instance.webgl = addon;
    refreshAll(instance.term);
  } catch (error) {
    console.warn("WebGL terminal renderer unavailable, using xterm fallback renderer.", error);
  }
}

// The GPU renderer blinks the cursor on a timer of its own, which only a blur of the widget stops, and its
// disposal leaves that timer running: a renderer disposed while the cursor blinks stays alive for good, with
// its terminal and all its scrollback, and draws nothing every 600 ms. A pane taken out of the page while its
// terminal has the focus gives the widget no blur, so a widget that still counts itself focused is told of
// one here (only then: a blur also reports the focus leaving to a program that asked for such reports); one
// that still has the focus is told of it again once the renderer is gone.
function disposeWithCursorAtRest(term: Terminal, renderer: WebglAddon): void {
  const { textarea } = term;
  if (term.element?.classList.contains("focus")) textarea?.dispatchEvent(new FocusEvent("blur"));
  try {
    renderer.dispose();
  } finally {
    if (textarea && document.activeElement === textarea) textarea.dispatchEvent(new FocusEvent("focus"));
  }
}

// The GPU renderer goes, and its canvas back to the kept ones.
function dropRenderer(instance: TerminalInstance): void {
  try {
    if (instance.webgl) disposeWithCursorAtRest(instance.term, instance.webgl);
  } catch {
    // Its context may be lost already; disposing the widget releases the rest.
  }
  instance.webgl = undefined;
  if (instance.rendererCanvas) giveBackRendererCanvas(instance.rendererCanvas);
  instance.rendererCanvas = undefined;
}

/** Back to the default renderer, for a terminal that leaves the screen. */
export function disableWebglRenderer(instance: TerminalInstance): void {
  if (instance.disposed || !instance.webgl) return;
  dropRenderer(instance);
  refreshAll(instance.term);
}

export function disposeTerminal(instance: TerminalInstance): void {
  if (instance.disposed) return;
  instance.disposed = true;
  instance.output.dispose();
  ptyClose(instance.ptyId).catch(() => undefined);
  dropRenderer(instance);
  try {
    instance.term.dispose();
  } catch {
    // Nothing more to release.
  }
}
