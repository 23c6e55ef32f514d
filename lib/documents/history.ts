import { parseDocument, readList } from "./reading";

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

/** Reads history.json; null for a document never written. Throws on a document that cannot be read. */
export function readHistoryDocument(text: string): HistoryDocument | null {
  const value = parseDocument(text);
  if (value === null) return null;
  return { entries: readList(value, "entries") };
}

export function historyDocumentText({ entries }: HistoryDocument): string {
  return JSON.stringify({ entries });
}
