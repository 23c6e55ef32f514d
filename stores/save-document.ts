// How every store writes its document: the whole document after each change, not awaited, a failure only
// logged. A store that has not yet read its document writes nothing: its state is still the initial one,
// and saving it would replace what is stored with defaults.
export function saveDocument(label: string, isHydrated: boolean, save: () => Promise<void>): void {
  if (!isHydrated) {
    console.warn(`${label} not saved: the stored document has not been read yet`);
    return;
  }
  save().catch((error: unknown) => console.error(`Failed to save ${label}:`, error));
}

export function clearDocument(label: string, clear: () => Promise<void>): void {
  clear().catch((error: unknown) => console.error(`Failed to clear ${label}:`, error));
}
