import { invoke } from "./bridge";

/**
 * Puts the text on the clipboard. The write starts before this returns: WebKit allows it only within the user's
 * gesture, so callers must not await anything before calling. Without the clipboard interface a hidden text
 * area is copied instead; the promise fails when that copy did not happen.
 */
export function copyTextToClipboard(text: string): Promise<void> {
  if (typeof navigator.clipboard?.writeText === "function") return navigator.clipboard.writeText(text);
  const area = document.createElement("textarea");
  area.value = text;
  area.readOnly = true;
  area.style.position = "fixed";
  area.style.opacity = "0";
  document.body.appendChild(area);
  try {
    area.select();
    if (!document.execCommand("copy")) return Promise.reject(new Error("The copy command was refused"));
    return Promise.resolve();
  } catch (error) {
    return Promise.reject(error);
  } finally {
    area.remove();
  }
}

/** The X selections: what was last selected anywhere on the desktop, and what was last copied. */
export type DesktopSelection = "primary" | "clipboard";

/**
 * The text a selection holds, whichever program owns it, or null when it holds none. Read by the desktop shell
 * (a page of this web view cannot read either); rejects with a plain string when the owner does not answer in
 * time, the text is too long, or no shell exists.
 */
export function readDesktopSelection(selection: DesktopSelection): Promise<string | null> {
  return invoke<string | null>("plugin:clipboard|read_text", { selection });
}
