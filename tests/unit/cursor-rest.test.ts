import { Terminal } from "@xterm/xterm";
import { afterEach, expect, it, vi } from "vitest";
import { CURSOR_REST_MS, cursorRest, OUTPUT_FLOWING_MS } from "@/components/terminal/cursor-rest";

afterEach(() => vi.useRealTimers());

it("stops the blink after a quiet while and blinks again at input or output", async () => {
  vi.useFakeTimers();
  const term = new Terminal({ cursorBlink: true, allowProposedApi: true });
  term.loadAddon(cursorRest());
  const blinking = () => term.options.cursorBlink;

  await vi.advanceTimersByTimeAsync(CURSOR_REST_MS - 100);
  expect(blinking()).toBe(true);
  await vi.advanceTimersByTimeAsync(100);
  expect(blinking()).toBe(false);

  term.input("a");
  expect(blinking()).toBe(true);
  await vi.advanceTimersByTimeAsync(CURSOR_REST_MS);
  expect(blinking()).toBe(false);

  term.write("output");
  await vi.advanceTimersByTimeAsync(100);
  expect(blinking()).toBe(true);

  // Gone with its widget: nothing is left to fire.
  term.dispose();
  expect(vi.getTimerCount()).toBe(0);
});

// A blinking cursor that moves is drawn again in a frame of its own: while a flood lasts the cursor holds
// still, and it blinks again once the output has paused, also for a key typed during the flood.
it("holds the cursor still while output keeps coming and blinks again once it pauses", async () => {
  vi.useFakeTimers();
  const term = new Terminal({ cursorBlink: true, allowProposedApi: true });
  term.loadAddon(cursorRest());
  const blinking = () => term.options.cursorBlink;

  term.write("one reply\r\n");
  await vi.advanceTimersByTimeAsync(OUTPUT_FLOWING_MS + 10);
  expect(blinking()).toBe(true);
  for (let batch = 0; batch < 5; batch++) {
    term.write(`batch ${batch}\r\n`);
    await vi.advanceTimersByTimeAsync(OUTPUT_FLOWING_MS - 50);
    if (batch > 0) expect(blinking()).toBe(false);
    term.input("k");
    if (batch > 0) expect(blinking()).toBe(false);
  }
  await vi.advanceTimersByTimeAsync(OUTPUT_FLOWING_MS);
  expect(blinking()).toBe(true);
  term.dispose();
  expect(vi.getTimerCount()).toBe(0);
});

// The parts of an open widget that the add-on touches: its element and the invisible input box inside it.
function openWidget(): Terminal {
  const element = document.body.appendChild(document.createElement("div"));
  const textarea = element.appendChild(document.createElement("textarea"));
  const none = { dispose: () => undefined };
  const widget = { options: { cursorBlink: true }, element, textarea, onData: () => none, onWriteParsed: () => none };
  return widget as unknown as Terminal;
}

it("takes the caret from the focused input box at rest and gives it back at the next key or click", async () => {
  vi.useFakeTimers();
  const term = openWidget();
  const addon = cursorRest();
  addon.activate(term);
  const box = term.textarea!;
  const caretShown = () => (document.getSelection()?.rangeCount ?? 0) > 0;
  box.focus();
  box.value = "ab";

  for (const wakeUp of [
    () => box.dispatchEvent(new KeyboardEvent("keydown", { key: "a", bubbles: true })),
    () => box.dispatchEvent(new MouseEvent("mousedown", { bubbles: true })),
  ]) {
    box.setSelectionRange(0, 0);
    document.getSelection()?.collapse(box, 0);
    await vi.advanceTimersByTimeAsync(CURSOR_REST_MS);
    expect(term.options.cursorBlink).toBe(false);
    expect(caretShown()).toBe(false);
    expect(document.activeElement).toBe(box);

    wakeUp();
    expect(term.options.cursorBlink).toBe(true);
    // The caret is back, at the end of the box's text.
    expect(box.selectionStart).toBe(2);
  }

  // A terminal without the focus leaves the page's selection as it is.
  box.blur();
  document.getSelection()?.collapse(document.body, 0);
  await vi.advanceTimersByTimeAsync(CURSOR_REST_MS);
  expect(caretShown()).toBe(true);

  addon.dispose();
  expect(vi.getTimerCount()).toBe(0);
  term.element!.remove();
});
