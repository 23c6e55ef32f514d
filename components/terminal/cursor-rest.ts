// A blinking cursor makes the page draw twice a second for as long as its terminal has the focus, also while
// nobody uses it. This widget add-on lets the cursor rest, shown and steady, once the terminal has had no
// input and no output for a while, and blink again at the next key, click or output.
//
// The widget takes keys through an invisible text box, and the web view blinks that box's own caret while it
// has the focus, drawing as often as a blinking cursor though nothing of it shows. At rest the box keeps the
// focus but holds no caret; the next key or click puts the caret back before the widget handles it.
//
// While output keeps coming the cursor holds still too: the GPU renderer draws a blinking cursor that moved
// again in a frame of its own, after the frame that drew the output, so a flood would be drawn twice per batch.
// A cursor that moves at every batch looks the same steady as blinking (each move shows it afresh).
import type { IDisposable, ITerminalAddon, Terminal } from "@xterm/xterm";

export const CURSOR_REST_MS = 10_000;
// Output parsed this soon after the last counts as output that keeps coming; the cursor blinks again once output
// has paused this long. Longer than the widget takes for a batch of a flood and the read of the next.
export const OUTPUT_FLOWING_MS = 150;

const WAKING_EVENTS = ["keydown", "mousedown", "focusin"] as const;

export function cursorRest(): ITerminalAddon {
  let timer: ReturnType<typeof setTimeout> | undefined;
  let flowTimer: ReturnType<typeof setTimeout> | undefined;
  let subscriptions: IDisposable[] = [];
  let caretHidden = false;
  let watching = false;
  let flowing = false;
  let lastParsedAt = -Infinity;
  const listening = new AbortController();
  return {
    activate(term: Terminal) {
      const box = () => term.textarea;
      const focused = () => box() !== undefined && document.activeElement === box();
      const rest = () => {
        term.options.cursorBlink = false;
        // Keys and clicks are watched from the first rest on: the widget's elements exist only once it is open.
        // They are caught on the way down, before the widget or the text box handles them.
        if (!watching && term.element) {
          watching = true;
          for (const type of WAKING_EVENTS)
            term.element.addEventListener(type, wake, { capture: true, signal: listening.signal });
        }
        if (!focused()) return;
        document.getSelection()?.removeAllRanges();
        caretHidden = true;
      };
      const wake = () => {
        clearTimeout(timer);
        if (caretHidden) {
          caretHidden = false;
          const input = box();
          if (input && focused()) input.setSelectionRange(input.value.length, input.value.length);
        }
        if (!term.options.cursorBlink && !flowing) term.options.cursorBlink = true;
        timer = setTimeout(rest, CURSOR_REST_MS);
      };
      const parsed = () => {
        const now = Date.now();
        if (now - lastParsedAt < OUTPUT_FLOWING_MS && !flowing) {
          flowing = true;
          term.options.cursorBlink = false;
        }
        lastParsedAt = now;
        clearTimeout(flowTimer);
        if (flowing)
          flowTimer = setTimeout(() => {
            flowing = false;
            wake();
          }, OUTPUT_FLOWING_MS);
        wake();
      };
      subscriptions = [term.onData(wake), term.onWriteParsed(parsed)];
      wake();
    },
    dispose() {
      clearTimeout(timer);
      clearTimeout(flowTimer);
      listening.abort();
      for (const subscription of subscriptions) subscription.dispose();
    },
  };
}
