// A terminal's selection, shared as X terminals share theirs: what the mouse selects goes to the PRIMARY
// selection, line breaks and all, for a middle click to paste anywhere; Ctrl+Shift+C and Ctrl+Insert copy the
// selection to the clipboard.
//
// The widget would do the first itself on Linux, but it cannot tell that it runs there: the page's bundle gives
// every module a stand-in `process` object, from which the widget concludes that it runs under Node.js, on no
// platform at all. The web view puts on PRIMARY what is selected in a text box: the widget's hidden one serves.
import type { ITerminalAddon, Terminal } from "@xterm/xterm";
import { copyTextToClipboard } from "@/lib/clipboard";

/** Ctrl+Shift+C or Ctrl+Insert: the keys that copy a terminal's selection; Ctrl+C stays the interrupt. */
export function isCopyKey(event: Pick<KeyboardEvent, "ctrlKey" | "shiftKey" | "altKey" | "metaKey" | "key">): boolean {
  if (!event.ctrlKey || event.altKey || event.metaKey) return false;
  return event.shiftKey ? event.key.toLowerCase() === "c" : event.key === "Insert";
}

/** Copies the terminal's selection to the clipboard, when it has one; called within the user's key or click. */
export function copySelection(term: Terminal): void {
  const text = term.getSelection();
  if (text) copyTextToClipboard(text).catch(() => undefined);
}

/** Loaded once the widget is open, when its text box exists. */
export function selectionClipboard(): ITerminalAddon {
  let subscription: { dispose(): void } | undefined;
  return {
    activate(term: Terminal) {
      const { textarea } = term;
      if (!textarea) return;
      // The widget's style collapses the text box's line breaks into spaces, and the web view puts on PRIMARY
      // what the box shows; kept, they reach PRIMARY. The box still never wraps.
      textarea.style.whiteSpace = "pre";
      subscription = term.onSelectionChange(() => {
        const text = term.getSelection();
        if (!text) return;
        textarea.value = text;
        textarea.focus();
        textarea.select();
      });
    },
    dispose() {
      subscription?.dispose();
    },
  };
}
