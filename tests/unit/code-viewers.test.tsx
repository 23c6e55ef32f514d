import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { diffLines } from "diff";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { NEAR_MARGIN } from "@/components/code-viewer/block-watcher";
import { ROW_HEIGHT_PX } from "@/components/code-viewer/code-line";
import { BLOCK_ROWS, BLOCKS_PER_FRAME, FIRST_BLOCKS } from "@/components/code-viewer/code-rows";
import { CodeViewer } from "@/components/code-viewer/code-viewer";
import { lineColumns, rowsWidth } from "@/components/code-viewer/rows-width";
import { MonacoDiffViewer } from "@/components/code-viewer/monaco-diff-viewer";
import { getThemePreset } from "@/lib/theme/presets";
import { FakeIntersectionObserver, installFakeIntersectionObserver } from "./support/fake-intersection-observer";

// The editor's chunk fails to load, as a broken or missing script would.
vi.mock("@/components/code-viewer/monaco-file-viewer", () => {
  throw new Error("chunk failed");
});

const editorTokens = getThemePreset("default-dark")!.editorTokens;
// jsdom lays nothing out: panes remember where they were scrolled to, and rows stand where their fixed
// height puts them.
beforeEach(() => {
  HTMLElement.prototype.scrollTo = vi.fn(function (this: HTMLElement, options?: ScrollToOptions | number) {
    this.scrollTop = (options as ScrollToOptions).top ?? 0;
  }) as typeof HTMLElement.prototype.scrollTo;
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

function renderDiff(oldContent: string, newContent: string) {
  const { container } = render(
    <CodeViewer mode="diff" language="typescript" oldContent={oldContent} newContent={newContent} editorTokens={editorTokens} />,
  );
  const [oldPane, newPane] = [...container.querySelectorAll<HTMLElement>(".overflow-auto")];
  return { container, oldPane, newPane };
}

const navigationDisabled = () =>
  ["Previous change", "Next change"].map((name) => (screen.getByRole("button", { name }) as HTMLButtonElement).disabled);

const numbered = (count: number, changed: number[]) =>
  Array.from({ length: count }, (_, index) => (changed.includes(index) ? `changed ${index}` : `line ${index}`)).join("\n");

describe("the diff viewer", () => {
  it("colours changed rows on their side and leaves the absent side blank", () => {
    const { oldPane, newPane } = renderDiff("a\nb\nc\n", "a\nB\n");
    const sideRows = (pane: HTMLElement) => [...pane.querySelectorAll<HTMLElement>("[data-diff-row-index]")];
    expect(sideRows(oldPane).map((row) => row.className.includes("bg-red-500/15"))).toEqual([false, true, true]);
    expect(sideRows(newPane).map((row) => row.className.includes("bg-green-500/15"))).toEqual([false, true, false]);
    expect(sideRows(newPane)[2].textContent).toBe("");
    expect(sideRows(newPane)[2].hasAttribute("data-line-number")).toBe(false);
    expect([sideRows(oldPane)[2].dataset.lineNumber, sideRows(oldPane)[2].textContent]).toEqual(["3", "c"]);
  });

  it("numbers each block's rows in its gutter, changed numbers coloured and an absent line blank", () => {
    const { oldPane, newPane } = renderDiff("a\nb\nc\nd\n", "a\nB\nd\n");
    const gutter = (pane: HTMLElement) => pane.querySelector<HTMLElement>(".changes-code-block > [aria-hidden]")!;
    expect([gutter(oldPane).textContent, gutter(newPane).textContent]).toEqual(["1\n2\n3\n4", "1\n2\n\n3"]);
    expect([...gutter(oldPane).querySelectorAll("span")].map((span) => [span.className, span.textContent])).toEqual([
      ["text-tone-red", "\n2\n3"],
    ]);
    expect([...gutter(newPane).querySelectorAll("span")].map((span) => [span.className, span.textContent])).toEqual([
      ["text-tone-green", "\n2\n"],
    ]);
    expect(oldPane.querySelector("[data-diff-row-index='1']")!.textContent).toBe("b");
  });

  it("shows markup in a file as text", () => {
    const { container } = renderDiff("", `<img src=x onerror="alert(1)">\n`);
    expect(container.querySelector("img")).toBeNull();
    expect(container.textContent).toContain(`<img src=x onerror="alert(1)">`);
  });

  it("colours tokens with the preset's editor tokens", () => {
    const { container } = renderDiff("", "const a = 1 // note\n");
    const frame = container.querySelector<HTMLElement>(".changes-code-viewer")!;
    const colour = (text: string) => frame.style.getPropertyValue(`--${screen.getByText(text).className}`);
    expect([colour("const"), colour("// note")]).toEqual([editorTokens.keyword, editorTokens.comment]);
  });

  it.each([
    ["both texts empty", "", ""],
    ["equal texts", "a\n", "a\n"],
  ])("disables both navigation buttons for %s", (_name, oldText, newText) => {
    renderDiff(oldText, newText);
    expect(navigationDisabled()).toEqual([true, true]);
  });

  it("draws a pair however large it is", () => {
    const long = "x".repeat(4 * 1024 * 1024 + 1);
    const { oldPane, newPane } = renderDiff(`${long}\nsame\n`, "same\n");
    expect([oldPane, newPane].map((pane) => pane.querySelectorAll("[data-diff-row-index]").length)).toEqual([2, 2]);
    expect(oldPane.querySelector("[data-diff-row-index='0']")?.textContent).toBe(long);
    expect(navigationDisabled()).toEqual([false, false]);
  });

  it("goes from the top to the first change with Next and to the last with Previous", () => {
    vi.useFakeTimers();
    const { oldPane, newPane } = renderDiff(numbered(200, []), numbered(200, [10, 100, 190]));
    fireEvent.click(screen.getByRole("button", { name: "Next change" }));
    expect([oldPane.scrollTop, newPane.scrollTop]).toEqual([10 * ROW_HEIGHT_PX - 16, 10 * ROW_HEIGHT_PX - 16]);
    newPane.scrollTop = 0;
    vi.advanceTimersByTime(400);
    fireEvent.click(screen.getByRole("button", { name: "Previous change" }));
    expect(newPane.scrollTop).toBe(190 * ROW_HEIGHT_PX - 16);
  });

  it("steps from the change chosen by the press before while the scroll settles", () => {
    vi.useFakeTimers();
    const { newPane } = renderDiff(numbered(50, []), numbered(50, [10, 20, 30, 40]));
    const next = screen.getByRole("button", { name: "Next change" });
    const reached: number[] = [];
    for (let press = 0; press < 3; press += 1) {
      fireEvent.click(next);
      // A smooth scroll that has not arrived yet: the position alone would name an earlier change.
      reached.push(newPane.scrollTop);
      newPane.scrollTop = 0;
      fireEvent.scroll(newPane);
      vi.advanceTimersByTime(200);
    }
    expect(reached).toEqual([10, 20, 30].map((row) => row * ROW_HEIGHT_PX - 16));
  });

  it("copies one pane's vertical position to the other in the next frame", () => {
    const frames: FrameRequestCallback[] = [];
    vi.spyOn(window, "requestAnimationFrame").mockImplementation((callback) => frames.push(callback));
    const { oldPane, newPane } = renderDiff(numbered(40, []), numbered(40, [5]));
    oldPane.scrollTop = 120;
    fireEvent.scroll(oldPane);
    fireEvent.scroll(oldPane);
    expect(frames).toHaveLength(1);
    act(() => frames[0](0));
    expect(newPane.scrollTop).toBe(120);
  });

  it("copies a scroll made while a press settles once it has settled", () => {
    vi.useFakeTimers();
    const frames: FrameRequestCallback[] = [];
    vi.spyOn(window, "requestAnimationFrame").mockImplementation((callback) => frames.push(callback));
    const { oldPane, newPane } = renderDiff(numbered(40, []), numbered(40, [20]));
    fireEvent.click(screen.getByRole("button", { name: "Next change" }));
    oldPane.scrollTop = 0;
    fireEvent.scroll(oldPane);
    expect(frames).toHaveLength(0);
    vi.advanceTimersByTime(400);
    act(() => frames[0](0));
    expect(newPane.scrollTop).toBe(0);
  });
});

// Stands in for the page's workers: records what each was sent and answers when the test says so.
class FakeWorker {
  static made: FakeWorker[] = [];
  onmessage: ((event: { data: unknown }) => void) | null = null;
  posted: unknown[] = [];
  terminated = false;
  constructor() {
    FakeWorker.made.push(this);
  }
  postMessage(message: unknown) {
    this.posted.push(message);
  }
  terminate() {
    this.terminated = true;
  }
  answer(data: unknown) {
    act(() => this.onmessage?.({ data }));
  }
}

describe("a pair whose diff takes longer than the page's share", () => {
  beforeEach(() => {
    FakeWorker.made = [];
    vi.stubGlobal("Worker", FakeWorker);
  });
  afterEach(() => vi.unstubAllGlobals());

  // Every line rewritten but the last: the diff walks every pairing, far beyond the page's share of time.
  const rewritten = (count: number, tag: string) =>
    Array.from({ length: count }, (_, index) => `${tag} ${index}\n`).join("") + "common end\n";
  const rows = (pane: HTMLElement) => pane.querySelectorAll("[data-diff-row-index]").length;

  it("is diffed to the end in a worker, keeps the rows shown before it meanwhile and stops a worker it no longer needs", async () => {
    const view = (oldContent: string, newContent: string) => (
      <CodeViewer mode="diff" language="typescript" oldContent={oldContent} newContent={newContent} editorTokens={editorTokens} />
    );
    const [oldText, newText] = [rewritten(1500, "old"), rewritten(1500, "new")];
    const { container, rerender, unmount } = render(view(oldText, newText));
    const [oldPane, newPane] = [...container.querySelectorAll<HTMLElement>(".overflow-auto")];
    expect([rows(oldPane), screen.getByRole("status").textContent]).toEqual([0, "Comparing..."]);
    expect(navigationDisabled()).toEqual([true, true]);
    const [first] = FakeWorker.made;
    expect(first.posted).toEqual([{ oldContent: oldText, newContent: newText }]);

    first.answer(diffLines(oldText, newText));
    await waitFor(() => expect([rows(oldPane), rows(newPane)]).toEqual([1501, 1501]));
    expect(newPane.querySelector("[data-diff-row-index='1500']")!.className).not.toContain("bg-green-500/15");
    expect(screen.queryByRole("status")).toBeNull();

    // The same file's texts again, changed: the rows stay until the new ones are ready.
    rerender(view(oldText, rewritten(1500, "newer")));
    expect([rows(newPane), screen.getByRole("status").textContent]).toEqual([1501, "Comparing..."]);
    rerender(view("a\n", "b\n"));
    expect(FakeWorker.made[1].terminated).toBe(true);
    expect(rows(newPane)).toBe(1);
    rerender(view(oldText, rewritten(1500, "last")));
    unmount();
    expect(FakeWorker.made.map((worker) => worker.terminated)).toEqual([true, true, true]);
  });
});

describe("colouring the rows near view", () => {
  beforeEach(installFakeIntersectionObserver);
  afterEach(() => vi.unstubAllGlobals());

  const rowsOf = (pane: HTMLElement, index: number) => pane.querySelector<HTMLElement>(`[data-diff-row-index='${index}']`)!;
  const coloured = (row: HTMLElement) => row.querySelector("span") !== null;
  const blocks = (pane: HTMLElement) => [...pane.querySelectorAll<HTMLElement>(".changes-code-block")];

  it("holds every row's text at once and colours a block's tokens while it is near view", () => {
    const text = Array.from({ length: FIRST_BLOCKS * BLOCK_ROWS }, (_, index) => `const value${index} = ${index};`).join("\n");
    const { oldPane, newPane } = renderDiff(text, text.replace("value300 = 300", "value300 = 301"));
    const far = 3 * BLOCK_ROWS + 5;
    expect(newPane.querySelectorAll("[data-diff-row-index]")).toHaveLength(FIRST_BLOCKS * BLOCK_ROWS);
    expect([coloured(rowsOf(newPane, 0)), coloured(rowsOf(newPane, far))]).toEqual([true, false]);
    expect(rowsOf(newPane, far).textContent).toBe(`const value${far} = ${far};`);

    const observer = FakeIntersectionObserver.of(blocks(newPane)[3]);
    expect([observer.root, observer.rootMargin, observer.targets.size]).toEqual([newPane, NEAR_MARGIN, FIRST_BLOCKS]);
    expect(FakeIntersectionObserver.of(blocks(oldPane)[3]).root).toBe(oldPane);

    act(() => observer.report(blocks(newPane)[3], true));
    expect(coloured(rowsOf(newPane, far))).toBe(true);
    expect(newPane.querySelector(`[data-diff-row-index='${far}'] .code-token-keyword`)?.textContent).toBe("const");
    expect(coloured(rowsOf(oldPane, far))).toBe(false);

    act(() => observer.report(blocks(newPane)[0], false));
    expect(coloured(rowsOf(newPane, 0))).toBe(false);
    expect(rowsOf(newPane, 0).textContent).toBe("const value0 = 0;");
  });
});

describe("a pane of many rows", () => {
  it("shows its first rows at once and the rest a few blocks a frame, holding their place until all are in", () => {
    const frames: FrameRequestCallback[] = [];
    vi.spyOn(window, "requestAnimationFrame").mockImplementation((callback) => frames.push(callback));
    // Two frames' worth after the first blocks, the last block short.
    const count = (FIRST_BLOCKS + 2 * BLOCKS_PER_FRAME - 1) * BLOCK_ROWS + 5;
    const { newPane } = renderDiff("", numbered(count, []));
    const rowsIn = () => newPane.querySelectorAll("[data-diff-row-index]").length;
    const placeHeld = () => newPane.querySelector<HTMLElement>(".changes-code-rows > div:last-child:not(.changes-code-block)")?.style.height ?? null;
    const seen: [number, string | null][] = [[rowsIn(), placeHeld()]];
    // One frame: the callbacks of both panes.
    while (frames.length > 0) {
      const frame = frames.splice(0);
      act(() => frame.forEach((callback) => callback(0)));
      seen.push([rowsIn(), placeHeld()]);
    }
    const first = FIRST_BLOCKS * BLOCK_ROWS;
    const second = first + BLOCKS_PER_FRAME * BLOCK_ROWS;
    expect(seen).toEqual([
      [first, `${(count - first) * ROW_HEIGHT_PX}px`],
      [second, `${(count - second) * ROW_HEIGHT_PX}px`],
      [count, null],
    ]);
    expect(newPane.querySelector(`[data-diff-row-index='${count - 1}']`)?.textContent).toBe(`line ${count - 1}`);
  });
});

describe("the plain viewer", () => {
  it("numbers the lines of the new text", () => {
    const { container } = render(
      <CodeViewer mode="file" language="python" oldContent="ignored" newContent={"x = 1\n\ny\n"} editorTokens={editorTokens} />,
    );
    expect([...container.querySelectorAll<HTMLElement>("[data-line-number]")].map((row) => row.dataset.lineNumber)).toEqual(["1", "2", "3"]);
    expect(container.textContent).not.toContain("ignored");
  });
});

describe("the preview switch", () => {
  it("shows a failure in the viewer's place when the editor's chunk cannot be loaded", async () => {
    render(<MonacoDiffViewer mode="preview" language="typescript" newContent="x" theme="kestrow-default-dark" editorTokens={editorTokens} />);
    await screen.findByText("The editor could not be loaded.");
  });

  it("draws a diff with the light viewer, never the editor", () => {
    const { container } = render(
      <MonacoDiffViewer mode="diff" language="typescript" oldContent="a\n" newContent="b\n" theme="" editorTokens={editorTokens} />,
    );
    expect(container.querySelectorAll("[data-diff-row-index]")).toHaveLength(2);
  });
});

describe("the width of a pane's rows", () => {
  // Blocks of rows clip what overflows them, so a line must never take more columns than counted.
  it.each([
    ["ascii", "let a = 1;", 10],
    ["tabs take the tab size", "\tx\t", 5],
    ["wide characters take two columns", "漢字x", 5],
    ["emoji take at least two columns", "😀", 4],
  ])("counts %s", (_name, text, columns) => {
    expect(lineColumns(text)).toBe(columns);
  });

  it("fits the longest line of a side, however short", () => {
    expect(rowsWidth(["ab", null, "abcd"])).toBe("calc(2.75rem + 4ch + 1rem)");
  });
});
