// What an input method commits in this web view without a composition of its own reaches the program once.
//
// WebKitGTK hands the page a character that the input method commits directly (an emoji, or any other
// character beyond the Basic Multilingual Plane) as a keydown of key code 229, the text inserted as from a
// composition, and a compositionend, with no compositionstart before them. The widget takes the text of a
// composition from its hidden text box: from where the last composition started, or, after a key code 229, as
// what the box gained since the keydown. That box still holds every character typed since the last Enter (the
// web view inserts what the input method commits even after the widget has sent the key and cancelled it), so
// the widget sent the whole line again, and a text box that the web view had tidied meanwhile (a trailing
// space made a no-break space) made it send the line as it then read. Such a commit is sent here, once, from
// the event's own text, and the widget never sees its events; a composition that begins with a
// compositionstart (an input method's preedit) stays the widget's own.
import type { ITerminalAddon, Terminal } from "@xterm/xterm";

// The key code of a key that the input method handles.
const INPUT_METHOD_KEY = 229;

/** Loaded once the widget is open: it listens on the widget's element, ahead of the text box. */
export function inputMethodCommits(): ITerminalAddon {
  const listening = new AbortController();
  return {
    activate(term: Terminal) {
      const element = term.element;
      if (!element) return;
      let composing = false;
      const options = { capture: true, signal: listening.signal };
      element.addEventListener("compositionstart", () => (composing = true), options);
      element.addEventListener(
        "keydown",
        (event) => {
          if (event.keyCode === INPUT_METHOD_KEY && !composing) event.stopPropagation();
        },
        options,
      );
      element.addEventListener(
        "compositionend",
        (event) => {
          if (composing) {
            composing = false;
            return;
          }
          event.stopPropagation();
          if (event.data) term.input(event.data, true);
        },
        options,
      );
    },
    dispose() {
      listening.abort();
    },
  };
}
