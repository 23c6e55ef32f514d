import { create } from "zustand";
import { clearStorage, loadActivity, saveActivity } from "@/lib/commands";
import {
  activityDocumentText,
  defaultActivitySettings,
  isKindIncluded,
  normalizeActivitySettings,
  readActivityDocument,
  type ActivityItem,
  type ActivitySettings,
} from "@/lib/documents/activity";
import { generateId } from "@/lib/id";
import type { RunCompletion } from "@/lib/run-completion";
import { clearDocument, readDocument, saveDocument } from "./persistence";

/** A request from the activity feed to the review drawer to open one file. */
export interface FileNavigationRequest {
  id: string;
  workspaceId: string;
  sessionId?: string;
  rootPath: string;
  relativePath: string;
}

export type NewActivityItem = Omit<ActivityItem, "id" | "read" | "createdAt"> &
  Partial<Pick<ActivityItem, "id" | "read" | "createdAt">>;

export type NewRunCompletion = Omit<RunCompletion, "id" | "at"> & Partial<Pick<RunCompletion, "id" | "at">>;

interface ActivityState {
  items: ActivityItem[];
  settings: ActivitySettings;
  fileNavigationRequest: FileNavigationRequest | null;
  lastRunCompletion: RunCompletion | null;
  acknowledgedRunCompletionId: string | null;
  activeAgentRunCount: number;
  isReviewPanelOpen: boolean;
  isHydrated: boolean;
  hydrate(): Promise<void>;
  addActivity(item: NewActivityItem): ActivityItem;
  markRead(id: string): void;
  markAllRead(): void;
  clearAll(): void;
  updateSettings(changes: Partial<ActivitySettings>): void;
  requestFileNavigation(request: Omit<FileNavigationRequest, "id">): void;
  clearFileNavigationRequest(id: string): void;
  notifyRunCompleted(completion: NewRunCompletion): RunCompletion;
  beginAgentRun(): void;
  endAgentRun(): void;
  acknowledgeRunCompletion(): void;
  setReviewPanelOpen(open: boolean): void;
  reset(): void;
}

const initialState = {
  items: [],
  settings: defaultActivitySettings,
  fileNavigationRequest: null,
  lastRunCompletion: null,
  acknowledgedRunCompletionId: null,
  activeAgentRunCount: 0,
  isReviewPanelOpen: false,
  isHydrated: false,
};

export const useActivityStore = create<ActivityState>()((set, get) => {
  // Only `items` and `settings` reach the document; the run, navigation and review fields stay in memory.
  const setDocument = (items: ActivityItem[], settings = get().settings) => {
    set({ items, settings });
    const { isHydrated } = get();
    saveDocument("activity", isHydrated, () => saveActivity(activityDocumentText({ items, settings })));
  };

  return {
    ...initialState,

    async hydrate() {
      const { document, replace } = await readDocument("activity", loadActivity, readActivityDocument);
      set({ ...document, isHydrated: true });
      if (replace) setDocument(get().items);
    },

    addActivity(newItem) {
      const item: ActivityItem = {
        ...newItem,
        id: newItem.id ?? generateId(),
        read: newItem.read ?? false,
        createdAt: newItem.createdAt ?? new Date().toISOString(),
      };
      const { items, settings } = get();
      if (isKindIncluded(item.kind, settings)) setDocument([item, ...items].slice(0, settings.maxItems));
      return item;
    },

    markRead(id) {
      setDocument(get().items.map((item) => (item.id === id ? { ...item, read: true } : item)));
    },

    markAllRead() {
      setDocument(get().items.map((item) => ({ ...item, read: true })));
    },

    clearAll() {
      setDocument([]);
    },

    // Items of a kind switched off are dropped, so switching it on again does not bring them back.
    updateSettings(changes) {
      const settings = normalizeActivitySettings({ ...get().settings, ...changes });
      const items = get().items.filter((item) => isKindIncluded(item.kind, settings));
      setDocument(items.slice(0, settings.maxItems), settings);
    },

    requestFileNavigation(request) {
      set({ fileNavigationRequest: { ...request, id: generateId() } });
    },

    clearFileNavigationRequest(id) {
      if (get().fileNavigationRequest?.id === id) set({ fileNavigationRequest: null });
    },

    notifyRunCompleted(completion) {
      const record: RunCompletion = {
        ...completion,
        id: completion.id ?? generateId(),
        at: completion.at ?? Date.now(),
      };
      set({ lastRunCompletion: record, acknowledgedRunCompletionId: null });
      return record;
    },

    beginAgentRun() {
      set({ activeAgentRunCount: get().activeAgentRunCount + 1 });
    },

    endAgentRun() {
      set({ activeAgentRunCount: Math.max(0, get().activeAgentRunCount - 1) });
    },

    acknowledgeRunCompletion() {
      const { lastRunCompletion, acknowledgedRunCompletionId } = get();
      if (lastRunCompletion && lastRunCompletion.id !== acknowledgedRunCompletionId) {
        set({ acknowledgedRunCompletionId: lastRunCompletion.id });
      }
    },

    setReviewPanelOpen(open) {
      set({ isReviewPanelOpen: open });
    },

    reset() {
      set(initialState);
      clearDocument("activity", () => clearStorage("activity"));
    },
  };
});
