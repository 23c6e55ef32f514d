import { create } from "zustand";
import { clearStorage, loadHistory, saveHistory } from "@/lib/commands";
import {
  historyDocumentText,
  MAX_HISTORY_ENTRIES,
  readHistoryDocument,
  type HistoryEntry,
} from "@/lib/documents/history";
import { generateId } from "@/lib/id";
import { clearDocument, readDocument, saveDocument } from "./persistence";

interface HistoryState {
  entries: HistoryEntry[];
  isHydrated: boolean;
  hydrate(): Promise<void>;
  addEntry(workspaceId: string, command: string, output: string): HistoryEntry;
  getEntriesByWorkspace(workspaceId: string): HistoryEntry[];
  clearHistory(workspaceId?: string): void;
  reset(): void;
}

const initialState = { entries: [], isHydrated: false };

export const useHistoryStore = create<HistoryState>()((set, get) => {
  const save = () => {
    const { entries, isHydrated } = get();
    saveDocument("history", isHydrated, () => saveHistory(historyDocumentText({ entries })));
  };

  return {
    ...initialState,

    async hydrate() {
      const { document, replace } = await readDocument("history", loadHistory, readHistoryDocument);
      set({ ...document, isHydrated: true });
      if (replace) save();
    },

    addEntry(workspaceId, command, output) {
      const entry: HistoryEntry = { id: generateId(), workspaceId, command, output, timestamp: Date.now() };
      set({ entries: [entry, ...get().entries].slice(0, MAX_HISTORY_ENTRIES) });
      save();
      return entry;
    },

    getEntriesByWorkspace(workspaceId) {
      return get().entries.filter((entry) => entry.workspaceId === workspaceId);
    },

    clearHistory(workspaceId) {
      set({
        entries: workspaceId === undefined ? [] : get().entries.filter((entry) => entry.workspaceId !== workspaceId),
      });
      save();
    },

    reset() {
      set(initialState);
      clearDocument("history", () => clearStorage("history"));
    },
  };
});
