// A blinking cursor makes the page draw twice a second for as long as its terminal has the focus, also while
// nobody uses it. This widget add-on lets the cursor rest, shown and steady, once the terminal has had no
// input and no output for a while, and blink again at the next key, click or output.
//
// The widget takes keys through an invisible text box, and the web view blinks that box's own caret while it
// has the focus, drawing as often as a blinking cursor though nothing of it shows. At rest the box keeps the
// focus but holds no caret; the next key or click puts the caret back before the widget handles it.
import type { IDisposable, ITerminalAddon, Terminal } from "@xterm/xterm";

export const CURSOR_REST_MS = 10_000;

const WAKING_EVENTS = ["keydown", "mousedown", "focusin"] as const;

export function cursorRest(): ITerminalAddon {
  let timer: ReturnType<typeof setTimeout> | undefined;
  let subscriptions: IDisposable[] = [];
  let caretHidden = false;
  let watching = false;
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
        if (!term.options.cursorBlink) term.options.cursorBlink = true;
        timer = setTimeout(rest, CURSOR_REST_MS);
      };
      subscriptions = [term.onData(wake), term.onWriteParsed(wake)];
      wake();
    },
    dispose() {
      clearTimeout(timer);
      listening.abort();
      for (const subscription of subscriptions) subscription.dispose();
    },
  };
}
