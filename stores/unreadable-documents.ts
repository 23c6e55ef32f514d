import { create } from "zustand";
import type { DocumentName } from "@/lib/commands";

/** A stored document the page could not read, whole or in part, as the user is told of it. */
export interface UnreadableDocument {
  name: DocumentName;
  /** Nothing of it could be read: its store started from its initial state. */
  whole: boolean;
  /** Where its text was copied to; null when it could not be copied and stays where it was. */
  keptAt: string | null;
}

interface UnreadableDocumentsState {
  documents: UnreadableDocument[];
  report(document: UnreadableDocument): void;
  dismiss(): void;
}

/** The documents this page could not read at start-up, until the user has seen the notice and closed it. */
export const useUnreadableDocuments = create<UnreadableDocumentsState>()((set, get) => ({
  documents: [],
  report(document) {
    set({ documents: [...get().documents, document] });
  },
  dismiss() {
    set({ documents: [] });
  },
}));
