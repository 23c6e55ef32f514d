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
