// The canvases, each with its GL context, that the terminals' GPU renderers draw on. This web view frees a GL
// context's native memory only once the garbage collector takes its canvas, which may be long after the
// renderer was disposed, and meanwhile it keeps up to sixteen such contexts of several megabytes each: a page
// that opens and closes terminals all day held 100 MB more at times. So the canvas of a disposed renderer is
// kept, with everything that renderer made in its context deleted, and the next renderer draws on it.

// What the widget's renderer asks of its context; a canvas answers later requests with the context it has.
const CONTEXT_ATTRIBUTES: WebGLContextAttributes = { antialias: false, depth: false, preserveDrawingBuffer: true };
// Canvases kept unused at most, for the next terminals to open. A canvas is made only when none is kept, so
// renderers and kept canvases together never outnumber the most renderers the terminals keep at once, the web
// view's sixteen contexts.
export const IDLE_CANVASES = 4;

// Each kind of object a renderer makes in its context, with what deletes it.
const MADE_OBJECTS = [
  ["createBuffer", "deleteBuffer"],
  ["createFramebuffer", "deleteFramebuffer"],
  ["createProgram", "deleteProgram"],
  ["createShader", "deleteShader"],
  ["createTexture", "deleteTexture"],
  ["createVertexArray", "deleteVertexArray"],
] as const;

export interface RendererCanvas {
  readonly canvas: HTMLCanvasElement;
  /** Deletes what the last renderer made in the context and leaves the canvas as a new one. */
  reset(): void;
  isLost(): boolean;
}

const idle: RendererCanvas[] = [];

// Every function the pool leaves on a kept canvas or its context is a method or a bound module function, never
// a closure: the bundle's minifier inlines the making of a canvas into the function that asks for it, where a
// closure would keep the whole scope of that call alive with the canvas, and with it the first terminal that
// drew on the canvas, its scrollback included, for as long as the canvas is kept.
type MadeObjects = Map<unknown, () => void>;

type CreateObject = (kind?: unknown) => unknown;
type DeleteObject = (object?: unknown) => void;

function createTracked(made: MadeObjects, createObject: CreateObject, deleteObject: DeleteObject, kind?: unknown): unknown {
  const object = createObject(kind);
  made.set(object, deleteObject.bind(null, object));
  return object;
}

function deleteTracked(made: MadeObjects, deleteObject: DeleteObject, object?: unknown): void {
  made.delete(object);
  deleteObject(object);
}

// A canvas whose context remembers every object made in it, so that a reset can delete them all, including
// those its renderer leaves behind when disposed (its shaders and vertex arrays).
class TrackedCanvas implements RendererCanvas {
  // Each object made and not yet deleted, with its deletion.
  private readonly made: MadeObjects = new Map();

  constructor(
    readonly canvas: HTMLCanvasElement,
    private readonly gl: WebGL2RenderingContext,
  ) {
    const context = gl as unknown as Record<string, (object?: unknown) => unknown>;
    for (const [create, remove] of MADE_OBJECTS) {
      const createObject = context[create].bind(gl);
      const deleteObject = context[remove].bind(gl);
      context[create] = createTracked.bind(null, this.made, createObject, deleteObject);
      context[remove] = deleteTracked.bind(null, this.made, deleteObject);
    }
  }

  reset(): void {
    for (const deleteObject of [...this.made.values()]) deleteObject();
    this.made.clear();
    this.canvas.removeAttribute("style");
    // A small drawing buffer while unused; the next renderer sizes it.
    this.canvas.width = 1;
    this.canvas.height = 1;
  }

  isLost(): boolean {
    return this.gl.isContextLost();
  }
}

function newRendererCanvas(): RendererCanvas | undefined {
  const canvas = document.createElement("canvas");
  const gl = canvas.getContext("webgl2", CONTEXT_ATTRIBUTES);
  return gl ? new TrackedCanvas(canvas, gl) : undefined;
}

/** A kept canvas, or a new one; undefined where the page gets no GL context. */
export function takeRendererCanvas(): RendererCanvas | undefined {
  return idle.pop() ?? newRendererCanvas();
}

/** A disposed renderer's canvas, out of the page: kept reset for the next, unless enough are kept or it is lost. */
export function giveBackRendererCanvas(rendererCanvas: RendererCanvas): void {
  rendererCanvas.canvas.remove();
  if (rendererCanvas.isLost() || idle.length >= IDLE_CANVASES) return;
  rendererCanvas.reset();
  idle.push(rendererCanvas);
}

/**
 * Runs `load` (loading the GPU renderer into a widget) so that the renderer's own canvas is `rendererCanvas`:
 * the renderer makes its canvas first, through the document, and that one request is answered with it.
 * Answers whether the renderer took it.
 */
export function drawOn(rendererCanvas: RendererCanvas, load: () => void): boolean {
  let handed = false;
  const create = Document.prototype.createElement;
  document.createElement = function (this: Document, tagName: string, options?: ElementCreationOptions) {
    if (handed || tagName.toLowerCase() !== "canvas") return create.call(this, tagName, options);
    handed = true;
    return rendererCanvas.canvas;
  } as typeof document.createElement;
  try {
    load();
  } finally {
    delete (document as { createElement?: unknown }).createElement;
  }
  return handed;
}
