// The links a program prints (OSC 8 hyperlinks): a web or mail link opens in the desktop's own program for it,
// as in other terminals; the app's window never leaves its page, and a link of any other kind does nothing.
import type { ILinkHandler } from "@xterm/xterm";

const OPENED_SCHEMES = new Set(["http:", "https:", "mailto:"]);

export function opensOutside(uri: string): boolean {
  try {
    return OPENED_SCHEMES.has(new URL(uri).protocol);
  } catch {
    return false;
  }
}

export const terminalLinkHandler: ILinkHandler = {
  // Mail links too; the widget alone would offer only web links.
  allowNonHttpProtocols: true,
  activate(_event, uri) {
    // The shell hands a window opened for one of these links to the desktop's handler, and opens no window.
    if (opensOutside(uri)) window.open(uri, "_blank", "noopener");
  },
};
