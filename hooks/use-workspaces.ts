"use client";

import { useShallow } from "zustand/react/shallow";
import type { Workspace } from "@/lib/documents/workspaces";
import { useWorkspaceStore } from "@/stores/workspace-store";

// Each view reads only what it shows: a change elsewhere in the store does not render it again.

export function useWorkspaces() {
  return useWorkspaceStore(
    useShallow((store) => ({
      workspaces: store.workspaces,
      activeWorkspaceId: store.activeWorkspaceId,
      createWorkspace: store.addWorkspace,
      deleteWorkspace: store.deleteWorkspace,
      updateWorkspace: store.updateWorkspace,
      setActiveWorkspace: store.setActiveWorkspace,
    })),
  );
}

/** The active workspace's record, or null; it changes only when that workspace or the choice of it does. */
export function useActiveWorkspace(): Workspace | null {
  return useWorkspaceStore(
    (store) => store.workspaces.find((candidate) => candidate.id === store.activeWorkspaceId) ?? null,
  );
}
