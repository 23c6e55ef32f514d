import { z } from "zod";
import { optional, readListDocument, type DocumentReading } from "./reading";

export interface HistoryEntry {
  id: string;
  workspaceId: string;
  command: string;
  output: string;
  /** Epoch milliseconds. */
  timestamp: number;
}

export interface HistoryDocument {
  entries: HistoryEntry[];
}

export const MAX_HISTORY_ENTRIES = 1000;

// No screen shows the history; the store's actions need an entry's id and workspace.
const storedEntry = z
  .object({
    id: z.string(),
    workspaceId: z.string(),
    command: optional(z.string()),
    output: optional(z.string()),
    timestamp: optional(z.number()),
  })
  .passthrough();

/** Reads history.json. Throws on a document that cannot be read at all. */
export function readHistoryDocument(text: string): DocumentReading<HistoryDocument> {
  return readListDocument(text, "entries", storedEntry, (entries) => ({ entries: entries as HistoryEntry[] }));
}

export function historyDocumentText({ entries }: HistoryDocument): string {
  return JSON.stringify({ entries });
}
