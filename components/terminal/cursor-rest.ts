// A blinking cursor makes the page draw twice a second for as long as its terminal has the focus, also while
// nobody uses it. This widget add-on lets the cursor rest, shown and steady, once the terminal has had no
// input and no output for a while, and blink again at the next key or output.
import type { IDisposable, ITerminalAddon, Terminal } from "@xterm/xterm";

export const CURSOR_REST_MS = 10_000;

export function cursorRest(): ITerminalAddon {
  let timer: ReturnType<typeof setTimeout> | undefined;
  let subscriptions: IDisposable[] = [];
  return {
    activate(term: Terminal) {
      const wake = () => {
        clearTimeout(timer);
        if (!term.options.cursorBlink) term.options.cursorBlink = true;
        timer = setTimeout(() => {
          term.options.cursorBlink = false;
        }, CURSOR_REST_MS);
      };
      subscriptions = [term.onData(wake), term.onWriteParsed(wake)];
      wake();
    },
    dispose() {
      clearTimeout(timer);
      for (const subscription of subscriptions) subscription.dispose();
    },
  };
}
