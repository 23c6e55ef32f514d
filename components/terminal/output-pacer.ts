// Between a terminal's reads and its widget. Every text handed to the widget ends in a frame, and here a frame
// of a terminal costs more than parsing a quarter of a MiB; while output keeps coming faster than the widget
// draws it, the texts that arrive are kept and handed over together once per FLOOD_FRAME_MS, or as soon as a
// batch is full, so that one frame covers several reads. Output that has paused (a key's echo, a prompt) goes
// to the widget at once.

// How often a flooding terminal is drawn, at most.
export const FLOOD_FRAME_MS = 250;
// The widget parses a text in one task, in which nothing else of the page runs (a click, another terminal's
// echo): a batch is at most about this long, which it parses in tens of milliseconds.
export const BATCH_CHARS = 1024 * 1024;

export interface OutputPacer {
  /** A read's text, in the order read; `more` when more output already waits behind it. */
  push(text: string, more: boolean): void;
  /** Whether the next read's text may be kept: the batch being made is not full yet. */
  readonly hasRoom: boolean;
  /** Drops what is kept and any timer; nothing more reaches the widget. */
  dispose(): void;
}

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
  let parsing = false;
  let lastWriteAt = -Infinity;
  // The last text kept said more was coming: the next write waits for its frame's turn.
  let flooding = false;
  let timer: ReturnType<typeof setTimeout> | undefined;
  let disposed = false;

  function writeKept(): void {
    clearTimeout(timer);
    timer = undefined;
    const text = kept.length === 1 ? kept[0] : kept.join("");
    parsing = true;
    kept = [];
    keptChars = 0;
    lastWriteAt = Date.now();
    write(text, () => {
      parsing = false;
      if (disposed) return;
      // The next batch goes first, so a full one no longer holds up the reads that onParsed may start.
      writeWhenDue();
      onParsed();
    });
  }

  function writeWhenDue(): void {
    if (disposed || parsing || keptChars === 0) return;
    const wait = flooding && keptChars < BATCH_CHARS ? lastWriteAt + FLOOD_FRAME_MS - Date.now() : 0;
    if (wait <= 0) writeKept();
    else timer ??= setTimeout(writeKept, wait);
  }

  return {
    push(text, more) {
      if (disposed || text.length === 0) return;
      kept.push(text);
      keptChars += text.length;
      flooding = more;
      writeWhenDue();
    },
    get hasRoom() {
      return keptChars < BATCH_CHARS;
    },
    dispose() {
      disposed = true;
      clearTimeout(timer);
      timer = undefined;
      kept = [];
      keptChars = 0;
    },
  };
}
