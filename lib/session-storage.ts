// The page's session storage: it keeps panel sizes through a reload of the page, not a restart of the app.
// The web view may refuse access; a panel then simply forgets its size.

export function readSessionValue(key: string): string | null {
  try {
    return sessionStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writeSessionValue(key: string, value: number): void {
  try {
    sessionStorage.setItem(key, String(value));
  } catch {
    // Nothing to keep the size in.
  }
}
