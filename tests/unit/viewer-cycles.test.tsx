// A thousand code viewers (the side-by-side diff, the plain viewer, the editor's preview) mounted, used and
// unmounted leave nothing behind in the page: no window or document listener, timer, animation frame,
// observed block, editor model, editor or marker listener, and no viewer still reachable once the garbage is
// collected.
import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, expect, it, vi } from "vitest";
import { CodeViewer } from "@/components/code-viewer/code-viewer";
import { MonacoDiffViewer } from "@/components/code-viewer/monaco-diff-viewer";
import { getThemePreset } from "@/lib/theme/presets";
import { FakeIntersectionObserver } from "./support/fake-intersection-observer";
import { liveElements, retainedAfterCollection, stopWatchingPage, watchPage } from "./support/page-leftovers";

const CYCLES = 1000;

// The editor as far as the file viewer and its React wrapper use it, counting what is alive.
const editorLive = vi.hoisted(() => ({ models: new Set<object>(), editors: new Set<object>(), markerListeners: new Set<object>() }));
const fakeMonaco = vi.hoisted(() => ({
  Uri: { parse: (value: string) => ({ value }) },
  editor: {
    EditorOption: { readOnly: 0 },
    getModel: () => null,
    createModel(value: string) {
      const model = { value, dispose: () => editorLive.models.delete(model) };
      editorLive.models.add(model);
      return model;
    },
    create(_element: HTMLElement, options: { model: { value: string } }) {
      const editor = {
        getModel: () => options.model,
        getValue: () => options.model.value,
        getOption: () => true,
        setValue: (value: string) => void (options.model.value = value),
        updateOptions: () => {},
        restoreViewState: () => {},
        saveViewState: () => null,
        revealLine: () => {},
        dispose: () => editorLive.editors.delete(editor),
      };
      editorLive.editors.add(editor);
      return editor;
    },
    onDidChangeMarkers(listener: object) {
      editorLive.markerListeners.add(listener);
      return { dispose: () => editorLive.markerListeners.delete(listener) };
    },
    getModelMarkers: () => [],
    setModelLanguage: () => {},
    defineTheme: () => {},
    setTheme: () => {},
  },
}));

// The app's editor set-up, with the stand-in in place of the bundled editor.
vi.mock("@/components/monaco/monaco-setup", async () => {
  const { loader } = await import("@monaco-editor/react");
  loader.config({ monaco: fakeMonaco as never });
  return {};
});

const editorTokens = getThemePreset("default-dark")!.editorTokens;

const numbered = (count: number, changed: number[]) =>
  Array.from({ length: count }, (_, index) => (changed.includes(index) ? `const changed${index} = 0;` : `const line${index} = ${index};`)).join("\n");

let globalListeners: () => number;

beforeAll(async () => {
  // The viewer chunks are loaded once before the clock is faked, as the page keeps a loaded chunk.
  await import("@/components/code-viewer/monaco-file-viewer");
});

beforeEach(() => {
  // jsdom lays nothing out: a pane scrolled to a row just takes the position.
  HTMLElement.prototype.scrollTo = function (this: HTMLElement, options?: ScrollToOptions | number) {
    this.scrollTop = (options as ScrollToOptions).top ?? 0;
  } as typeof HTMLElement.prototype.scrollTo;
  globalListeners = watchPage();
});

afterEach(() => {
  cleanup();
  stopWatchingPage();
});

function renderViewer(kind: "diff" | "file" | "preview", oldText: string, newText: string) {
  return render(
    kind === "preview" ? (
      <MonacoDiffViewer mode="preview" language="typescript" newContent={newText} theme="kestrow-default-dark" editorTokens={editorTokens} />
    ) : (
      <CodeViewer mode={kind} language="typescript" oldContent={oldText} newContent={newText} editorTokens={editorTokens} />
    ),
  );
}

it("keeps nothing of a thousand code viewers mounted, used and unmounted", { timeout: 300_000 }, async () => {
  const oldText = numbered(20, []);
  const newText = numbered(20, [5, 15]);
  // The last two rounds of the three kinds: the latest click and scroll may still be held by React.
  const retained = retainedAfterCollection(6);
  let before = {};

  for (let cycle = 0; cycle < CYCLES; cycle++) {
    const kind = (["diff", "file", "preview"] as const)[cycle % 3];
    const { container, unmount } = renderViewer(kind, oldText, newText);
    if (kind === "diff") {
      // A change press leaves its settling timer pending at the unmount, a scroll the frame that copies it.
      const pane = container.querySelector<HTMLElement>(".overflow-auto")!;
      if (cycle % 2 === 0) fireEvent.click(container.querySelector("button[aria-label='Next change']")!);
      else {
        pane.scrollTop = 40;
        fireEvent.scroll(pane);
      }
      expect(vi.getTimerCount()).toBe(1);
    } else if (kind === "preview") {
      // The editor's chunk and its set-up answer in later turns.
      await act(async () => {});
      expect([editorLive.models.size, editorLive.editors.size, editorLive.markerListeners.size]).toEqual([1, 1, 1]);
    }
    if (kind !== "preview") expect(FakeIntersectionObserver.observedCount()).toBeGreaterThan(0);
    retained.keep(container.firstElementChild!);
    unmount();
    container.remove();
    // What the first round leaves is the page's own once-only set-up (React's document listener).
    if (cycle === 2) before = { listeners: globalListeners(), elements: liveElements() };
  }

  expect({
    listeners: globalListeners(),
    elements: liveElements(),
    timers: vi.getTimerCount(),
    observedBlocks: FakeIntersectionObserver.observedCount(),
    models: editorLive.models.size,
    editors: editorLive.editors.size,
    markerListeners: editorLive.markerListeners.size,
  }).toEqual({ ...before, timers: 0, observedBlocks: 0, models: 0, editors: 0, markerListeners: 0 });
  expect(await retained.count()).toBe(0);
});
