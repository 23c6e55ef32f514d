// How every store reads and writes its document.
import { keepUnreadableDocument, type DocumentName } from "@/lib/commands";
import type { DocumentReading } from "@/lib/documents/reading";
import { useUnreadableDocuments } from "./unreadable-documents";

/** What hydration read of a store's document. */
export interface StoredDocument<Document> {
  /** null for a document never written, or one of which nothing could be read. */
  document: Document | null;
  /** The stored text was copied aside: the store saves what it holds at once, in its place. */
  replace: boolean;
}

/**
 * Reads a store's document at hydration. A document the page cannot read, whole or in part, is first copied
 * under a name no save writes to, and the user is told where it now is; the store then saves what it could
 * read over it, so the same text is not found unreadable again at the next start. One that could not be copied
 * is left as it is.
 */
export async function readDocument<Document>(
  name: DocumentName,
  load: () => Promise<string>,
  read: (text: string) => DocumentReading<Document>,
): Promise<StoredDocument<Document>> {
  let reading: DocumentReading<Document>;
  try {
    reading = read(await load());
  } catch {
    reading = { document: null, complete: false };
  }
  if (reading.complete) return { document: reading.document, replace: false };
  const keptAt = await keepUnreadableDocument(name).catch((error: unknown) => {
    console.error(`Failed to keep the unreadable ${name} document:`, error);
    return null;
  });
  useUnreadableDocuments.getState().report({ name, whole: reading.document === null, keptAt });
  return { document: reading.document, replace: keptAt !== null };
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
