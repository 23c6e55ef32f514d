// How every store reads and writes its document.

/**
 * Reads a store's document at hydration. A document never written, or one that cannot be read, gives
 * null: the store then keeps its initial state, and the failure stays silent.
 */
export async function readDocument<Stored, Document>(
  load: () => Promise<Stored>,
  read: (stored: Stored) => Document | null,
): Promise<Document | null> {
  try {
    return read(await load());
  } catch {
    return null;
  }
}

// Set while every stored document is being deleted: a save sent then, or by a screen that goes away before
// the page reloads, would write back a document the deletion has just removed.
let savesSuspended = false;

/** Stops every store's saves; they stay stopped until the page reloads or `resumeSaves` is called. */
export function suspendSaves(): void {
  savesSuspended = true;
}

export function resumeSaves(): void {
  savesSuspended = false;
}

/**
 * Writes the whole document after a change, not awaited; a failure is only logged. A store that has not yet
 * read its document writes nothing: its state is still the initial one, and saving it would replace what
 * is stored with defaults.
 */
export function saveDocument(label: string, isHydrated: boolean, save: () => Promise<void>): void {
  if (!isHydrated) {
    console.warn(`${label} not saved: the stored document has not been read yet`);
    return;
  }
  if (savesSuspended) {
    console.warn(`${label} not saved: all stored data is being cleared`);
    return;
  }
  save().catch((error: unknown) => console.error(`Failed to save ${label}:`, error));
}

export function clearDocument(label: string, clear: () => Promise<void>): void {
  clear().catch((error: unknown) => console.error(`Failed to clear ${label}:`, error));
}
