// A terminal's selection, shared as X terminals share theirs: what the mouse selects goes to the PRIMARY
// selection, line breaks and all, for a middle click to paste anywhere; Ctrl+Shift+C and Ctrl+Insert copy the
// selection to the clipboard; a middle click in a terminal pastes PRIMARY, whichever program owns it.
//
// The widget would do the first itself on Linux, but it cannot tell that it runs there: the page's bundle gives
// every module a stand-in `process` object, from which the widget concludes that it runs under Node.js, on no
// platform at all. The web view puts on PRIMARY what is selected in a text box: the widget's hidden one serves.
import type { ITerminalAddon, Terminal } from "@xterm/xterm";
import { copyTextToClipboard, readDesktopSelection, type DesktopSelection } from "@/lib/clipboard";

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

/**
 * Pastes what the desktop's selection holds into the terminal the way the widget pastes (line breaks become
 * CR, bracketed when the program asked for it), unless the terminal has gone by the time it is read.
 */
export async function pasteDesktopSelection(term: Terminal, selection: DesktopSelection, isGone: () => boolean) {
  let text: string | null;
  try {
    text = await readDesktopSelection(selection);
  } catch (error) {
    console.warn(`Nothing was pasted: ${String(error)}`);
    return;
  }
  if (text && !isGone()) term.paste(text);
}

/** Loaded once the widget is open, when its text box exists. */
export function selectionClipboard(): ITerminalAddon {
  let subscription: { dispose(): void } | undefined;
  let stopPasting: (() => void) | undefined;
  let disposed = false;
  return {
    activate(term: Terminal) {
      const { textarea, element } = term;
      if (!textarea || !element) return;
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
      stopPasting = pasteOnMiddleClick(term, element, () => disposed);
    },
    dispose() {
      disposed = true;
      subscription?.dispose();
      stopPasting?.();
    },
  };
}

// A middle press pastes PRIMARY, unless the program reports mouse clicks (Shift gives the click back to the
// paste, as the widget gives it back to selecting). Seen before the widget's own handlers, which still report
// the click to such a program.
function pasteOnMiddleClick(term: Terminal, element: HTMLElement, isGone: () => boolean): () => void {
  const onMouseDown = (event: MouseEvent) => {
    if (event.button !== 1) return;
    // The web view would paste PRIMARY into the widget's text box itself, a second paste or an empty one,
    // and would move that box's caret where the click is.
    event.preventDefault();
    if (term.modes.mouseTrackingMode !== "none" && !event.shiftKey) return;
    void pasteDesktopSelection(term, "primary", isGone).then(() => {
      // Only now: the box may still hold an earlier selection of this terminal, which would take PRIMARY
      // back from its owner as the box takes the focus, before the read.
      if (!isGone()) term.focus();
    });
  };
  element.addEventListener("mousedown", onMouseDown, true);
  return () => element.removeEventListener("mousedown", onMouseDown, true);
}
