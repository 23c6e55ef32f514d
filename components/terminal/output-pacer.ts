// Between a terminal's reads and its widget. The widget parses each text it is handed in one task, in which
// nothing else of the page runs (a click, another terminal's echo), and draws a frame after it that costs as
// much as parsing a few hundred KiB. So while output keeps coming faster than the widget takes it, each text
// is a batch that takes the widget about BATCH_MS: long enough that the frames between batches cost little
// beside them, short enough that a key or a click waits for one batch at most. A batch is one read: the next
// read of a terminal on screen asks for as much as the widget parsed in BATCH_MS lately, and is sent only once
// the batch before it is handed over, so that reads come back full and nothing more than a batch waits here.
// The backend holds the program back at about two reads, so the prompt after a stopped flood follows soon.
// Texts that arrive while the widget parses join the next; output that has paused goes to the widget at once.

import { SHOWN_READ_BYTES } from "@/lib/pty";

export const BATCH_MS = 100;
// The bounds of a read of a terminal on screen: what the slowest widget still takes at once (short lines cost
// the most), and past which the answer alone would hold the page too long. Most of a read's time is the
// bridge's, not the widget's (which parses 2 MiB of plain lines in about 50 ms), so the widget waits less
// behind fewer, larger reads. The shell sends a read of up to the larger bound as one message, made while the
// widget still parses the batch before; a longer answer would go in pieces the page asks for one at a time.
export const MIN_READ_BYTES = 16 * 1024;
export const MAX_READ_BYTES = 2 * 1024 * 1024;

export interface OutputPacer {
  /** A read's text, in the order read; `more` when the read came back full and more output may wait. */
  push(text: string, more: boolean): void;
  /** Whether the next read's text may be kept: no full batch waits for the widget yet. */
  readonly hasRoom: boolean;
  /** How many bytes the next read of a terminal on screen asks for: a batch the widget parses in about BATCH_MS. */
  readonly readBytes: number;
  /** Drops what is kept; nothing more reaches the widget. */
  dispose(): void;
}

const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));

/**
 * `write` hands one text to the widget and calls `parsed` once it has parsed it; `onParsed` follows each
 * parsed text. The widget is handed one text at a time, so texts that arrive while it parses join the next.
 */
export function createOutputPacer(
  write: (text: string, parsed: () => void) => void,
  onParsed: () => void,
): OutputPacer {
  let kept: string[] = [];
  let keptChars = 0;
  // A full read is kept: the batch for the widget is ready, and no read is wanted before it is handed over.
  let keptFull = false;
  let parsing = false;
  let readBytes = SHOWN_READ_BYTES;
  let disposed = false;

  // From the time the widget took to parse a batch, the size of a batch that takes it BATCH_MS; it changes at
  // most twofold at a time, so that one batch timed badly (the page held up by something else) cannot make
  // the next one hold the page for long, nor make the reads tiny. A short text tells little.
  function learnSpeed(chars: number, milliseconds: number): void {
    if (chars < MIN_READ_BYTES) return;
    const fitting = (chars * BATCH_MS) / Math.max(milliseconds, 1);
    const least = Math.max(readBytes / 2, MIN_READ_BYTES);
    readBytes = Math.round(clamp(fitting, least, Math.min(2 * readBytes, MAX_READ_BYTES)));
  }

  function writeKept(): void {
    const text = kept.length === 1 ? kept[0] : kept.join("");
    parsing = true;
    kept = [];
    keptChars = 0;
    keptFull = false;
    // The widget parses a text in the task its write schedules, which this timer, set first, comes just before:
    // the time from here to the end is the parsing, without whatever the page did before it got there.
    let parseStart: number | undefined;
    const marker = setTimeout(() => (parseStart = performance.now()), 0);
    write(text, () => {
      parsing = false;
      clearTimeout(marker);
      if (disposed) return;
      if (parseStart !== undefined) learnSpeed(text.length, performance.now() - parseStart);
      // The next batch goes first, so that onParsed reads on behind it.
      if (keptChars > 0) writeKept();
      onParsed();
    });
  }

  return {
    push(text, more) {
      if (disposed || text.length === 0) return;
      kept.push(text);
      keptChars += text.length;
      keptFull ||= more || keptChars >= MAX_READ_BYTES;
      if (!parsing) writeKept();
    },
    get hasRoom() {
      return !keptFull;
    },
    get readBytes() {
      return readBytes;
    },
    dispose() {
      disposed = true;
      kept = [];
      keptChars = 0;
    },
  };
}
