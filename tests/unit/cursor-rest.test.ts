import { Terminal } from "@xterm/xterm";
import { afterEach, expect, it, vi } from "vitest";
import { CURSOR_REST_MS, cursorRest } from "@/components/terminal/cursor-rest";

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
