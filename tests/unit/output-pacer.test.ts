import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { BATCH_MS, createOutputPacer, MAX_READ_BYTES, MIN_READ_BYTES } from "@/components/terminal/output-pacer";
import { SHOWN_READ_BYTES } from "@/lib/pty";

// The page's clock, moved by the test.
let now = 0;

// A widget that parses only when the test says so, as a busy one would, `parseTime` after it was handed a text.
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
    parseNext: (parseTime = 0) => {
      // The widget's parsing task comes after whatever was set before it.
      vi.advanceTimersByTime(0);
      now += parseTime;
      unparsed.shift()?.();
    },
  };
}

beforeEach(() => {
  now = 0;
  vi.useFakeTimers();
  vi.spyOn(performance, "now").mockImplementation(() => now);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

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

  it("keeps a full read as the next batch, with no room for another read until the widget takes it", () => {
    const widget = busyWidget();
    widget.pacer.push("a", true);
    // Handed over at once: the widget was free, and the next read may come.
    expect([widget.written, widget.pacer.hasRoom]).toEqual([["a"], true]);
    widget.pacer.push("b", false);
    expect(widget.pacer.hasRoom).toBe(true);
    widget.pacer.push("c", true);
    expect(widget.pacer.hasRoom).toBe(false);
    widget.parseNext();
    expect([widget.written, widget.pacer.hasRoom]).toEqual([["a", "bc"], true]);
  });

  it("asks for a batch the widget parses in about BATCH_MS, growing at most twofold at a time", () => {
    const widget = busyWidget();
    const batch = (chars: number, parseTime: number) => {
      widget.pacer.push("x".repeat(chars), true);
      widget.parseNext(parseTime);
      return widget.pacer.readBytes;
    };
    expect(widget.pacer.readBytes).toBe(SHOWN_READ_BYTES);
    // Parsed fast: twice as much, then as much as fits, up to the most a read brings.
    expect(batch(SHOWN_READ_BYTES, BATCH_MS / 8)).toBe(2 * SHOWN_READ_BYTES);
    expect(batch(2 * SHOWN_READ_BYTES, BATCH_MS / 2)).toBe(4 * SHOWN_READ_BYTES);
    expect(batch(MAX_READ_BYTES, BATCH_MS / 4)).toBe(MAX_READ_BYTES);
    // Parsed slowly (short lines): half as much at a time, down to as much as takes BATCH_MS.
    expect(batch(MAX_READ_BYTES, 10 * BATCH_MS)).toBe(MAX_READ_BYTES / 2);
    expect(batch(MAX_READ_BYTES / 2, 2 * BATCH_MS)).toBe(MAX_READ_BYTES / 4);
    expect(batch(MAX_READ_BYTES / 4, (5 / 4) * BATCH_MS)).toBe(Math.round(MAX_READ_BYTES / 5));
    // Never less than the least, and a short text tells nothing.
    for (let slow = 0; slow < 6; slow++) batch(MIN_READ_BYTES, 10 * BATCH_MS);
    expect(widget.pacer.readBytes).toBe(MIN_READ_BYTES);
    expect(batch(100, BATCH_MS / 100)).toBe(MIN_READ_BYTES);
  });

  // Texts pushed at random moments, each a full read or not, with the widget parsing at random moments: the
  // widget gets every character once, in order, never a second text before it parsed the first, and at most
  // one full read waits for it.
  it("loses nothing, keeps the order and keeps at most one batch whatever the timing", () => {
    let seed = 7;
    const random = () => (seed = (seed * 48271) % 2147483647) / 2147483647;
    const widget = busyWidget();
    let pushed = "";
    for (let step = 0; step < 2000; step++) {
      if (random() < 0.5) {
        if (!widget.pacer.hasRoom) continue;
        const text = String.fromCharCode(97 + (step % 26)).repeat(1 + Math.floor(random() * 100));
        pushed += text;
        widget.pacer.push(text, random() < 0.8);
      } else widget.parseNext(random() * BATCH_MS);
      expect(widget.unparsed.length).toBeLessThanOrEqual(1);
    }
    widget.parseNext();
    widget.parseNext();
    expect(widget.written.join("")).toBe(pushed);
  });

  it("learns nothing from a text the widget parsed before its write returned", () => {
    const pacer = createOutputPacer((text, parsed) => parsed(), () => undefined);
    pacer.push("x".repeat(SHOWN_READ_BYTES), true);
    expect([pacer.readBytes, vi.getTimerCount()]).toEqual([SHOWN_READ_BYTES, 0]);
  });

  it("writes nothing once disposed", () => {
    const widget = busyWidget();
    widget.pacer.push("a", true);
    widget.pacer.push("b", true);
    widget.pacer.dispose();
    widget.parseNext();
    widget.pacer.push("c", false);
    expect(widget.written).toEqual(["a"]);
  });
});
