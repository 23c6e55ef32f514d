import { create } from "zustand";
import { clearStorage, loadWorkspaces, saveWorkspaces } from "@/lib/commands";
import { withoutUndefined } from "@/lib/documents/reading";
import { readWorkspacesDocument, workspacesDocumentText, type Workspace } from "@/lib/documents/workspaces";
import { generateId } from "@/lib/id";
import { nextWorkspaceColor } from "@/lib/workspace-colors";
import { clearDocument, readDocument, saveDocument } from "./persistence";

export interface NewWorkspace {
  name: string;
  path?: string;
  multiSource?: boolean;
  color?: string;
  openspecInitRequested?: boolean;
}

interface WorkspaceState {
  workspaces: Workspace[];
  activeWorkspaceId: string | null;
  isLoading: boolean;
  isHydrated: boolean;
  hydrate(): Promise<void>;
  addWorkspace(input: NewWorkspace): Workspace;
  updateWorkspace(id: string, changes: Partial<Workspace>): void;
  deleteWorkspace(id: string): void;
  setActiveWorkspace(id: string | null): void;
  reset(): void;
}

const initialState = { workspaces: [], activeWorkspaceId: null, isLoading: false, isHydrated: false };

export const useWorkspaceStore = create<WorkspaceState>()((set, get) => {
  const save = () => {
    const { workspaces, activeWorkspaceId, isHydrated } = get();
    saveDocument("workspaces", isHydrated, () =>
      saveWorkspaces(workspacesDocumentText({ workspaces, activeWorkspaceId })),
    );
  };

  return {
    ...initialState,

    async hydrate() {
      set({ isLoading: true });
      const { document, replace } = await readDocument("workspaces", loadWorkspaces, readWorkspacesDocument);
      set({ ...document, isHydrated: true, isLoading: false });
      if (replace) save();
    },

    addWorkspace(input) {
      const now = new Date().toISOString();
      const workspace: Workspace = withoutUndefined({
        id: generateId(),
        name: input.name,
        path: input.path,
        multiSource: input.multiSource ?? false,
        color: input.color ?? nextWorkspaceColor(),
        openspecInitRequested: input.openspecInitRequested ?? false,
        createdAt: now,
        updatedAt: now,
      });
      set({ workspaces: [...get().workspaces, workspace], activeWorkspaceId: workspace.id });
      save();
      return workspace;
    },

    updateWorkspace(id, changes) {
      const updatedAt = new Date().toISOString();
      set({
        workspaces: get().workspaces.map((workspace) =>
          workspace.id === id ? { ...workspace, ...changes, updatedAt } : workspace,
        ),
      });
      save();
    },

    deleteWorkspace(id) {
      const { workspaces, activeWorkspaceId } = get();
      const remaining = workspaces.filter((workspace) => workspace.id !== id);
      set({
        workspaces: remaining,
        activeWorkspaceId: activeWorkspaceId === id ? (remaining[0]?.id ?? null) : activeWorkspaceId,
      });
      save();
    },

    setActiveWorkspace(id) {
      set({ activeWorkspaceId: id });
      save();
    },

    reset() {
      set(initialState);
      clearDocument("workspaces", () => clearStorage("workspaces"));
    },
  };
});
