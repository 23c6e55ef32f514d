import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { BATCH_CHARS, createOutputPacer, FLOOD_FRAME_MS } from "@/components/terminal/output-pacer";

// A widget that parses only when the test says so, as a busy one would.
function busyWidget() {
  const written: string[] = [];
  const unparsed: (() => void)[] = [];
  let parsedCount = 0;
  const pacer = createOutputPacer(
    (text, parsed) => {
      written.push(text);
      unparsed.push(parsed);
    },
    () => parsedCount++,
  );
  return {
    pacer,
    written,
    unparsed,
    parsedCount: () => parsedCount,
    parseNext: () => unparsed.shift()?.(),
  };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("handing a terminal's output to its widget", () => {
  it("writes paused output at once, or as soon as the widget has parsed what it has", () => {
    const widget = busyWidget();
    widget.pacer.push("$ ", false);
    expect(widget.written).toEqual(["$ "]);
    widget.pacer.push("l", false);
    widget.pacer.push("s", false);
    expect(widget.written).toEqual(["$ "]);
    widget.parseNext();
    expect(widget.written).toEqual(["$ ", "ls"]);
    expect(widget.parsedCount()).toBe(1);
  });

  it("keeps a flood's texts until the next frame's turn and hands them over as one", () => {
    const widget = busyWidget();
    widget.pacer.push("a", true);
    widget.parseNext();
    widget.pacer.push("b", true);
    widget.pacer.push("c", true);
    vi.advanceTimersByTime(FLOOD_FRAME_MS - 1);
    expect(widget.written).toEqual(["a"]);
    vi.advanceTimersByTime(1);
    expect(widget.written).toEqual(["a", "bc"]);
    // Nothing kept, nothing waits.
    widget.parseNext();
    expect(vi.getTimerCount()).toBe(0);
  });

  it("ends the wait once the flood pauses", () => {
    const widget = busyWidget();
    widget.pacer.push("a", true);
    widget.parseNext();
    widget.pacer.push("b", true);
    widget.pacer.push("$ ", false);
    expect(widget.written).toEqual(["a", "b$ "]);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("hands over a full batch without waiting for the frame's turn, and has no room for more until then", () => {
    const widget = busyWidget();
    const quarter = "x".repeat(BATCH_CHARS / 4);
    widget.pacer.push("a", true);
    for (let index = 0; index < 4; index++) {
      expect(widget.pacer.hasRoom).toBe(true);
      widget.pacer.push(quarter, true);
    }
    expect(widget.pacer.hasRoom).toBe(false);
    widget.parseNext();
    expect(widget.written.map((text) => text.length)).toEqual([1, BATCH_CHARS]);
    expect(widget.pacer.hasRoom).toBe(true);
  });

  // Texts of a flood pushed at random moments, with the widget parsing at random moments: whatever the timing,
  // the widget gets every character once, in order, and never a second text before it parsed the first.
  it("loses nothing and keeps the order whatever the timing", () => {
    let seed = 7;
    const random = () => (seed = (seed * 48271) % 2147483647) / 2147483647;
    const widget = busyWidget();
    let pushed = "";
    for (let step = 0; step < 2000; step++) {
      const roll = random();
      if (roll < 0.5) {
        const text = String.fromCharCode(97 + (step % 26)).repeat(1 + Math.floor(random() * 100));
        pushed += text;
        widget.pacer.push(text, random() < 0.8);
      } else if (roll < 0.8) widget.parseNext();
      else vi.advanceTimersByTime(Math.floor(random() * FLOOD_FRAME_MS));
      expect(widget.unparsed.length).toBeLessThanOrEqual(1);
    }
    for (let round = 0; round < 3; round++) {
      widget.parseNext();
      vi.advanceTimersByTime(FLOOD_FRAME_MS);
    }
    expect(widget.written.join("")).toBe(pushed);
  });

  it("writes nothing and leaves no timer once disposed", () => {
    const widget = busyWidget();
    widget.pacer.push("a", true);
    widget.parseNext();
    widget.pacer.push("b", true);
    widget.pacer.dispose();
    vi.advanceTimersByTime(FLOOD_FRAME_MS);
    widget.pacer.push("c", false);
    expect([widget.written, vi.getTimerCount()]).toEqual([["a"], 0]);
  });
});
