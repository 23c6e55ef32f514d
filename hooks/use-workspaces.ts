"use client";

import { useWorkspaceStore } from "@/stores/workspace-store";

export function useWorkspaces() {
  const {
    workspaces,
    activeWorkspaceId,
    isLoading,
    addWorkspace,
    deleteWorkspace,
    updateWorkspace,
    setActiveWorkspace,
  } = useWorkspaceStore();
  return {
    workspaces,
    activeWorkspaceId,
    isLoading,
    createWorkspace: addWorkspace,
    deleteWorkspace,
    updateWorkspace,
    setActiveWorkspace,
  };
}

export function useActiveWorkspace() {
  const { workspaces, activeWorkspaceId, updateWorkspace } = useWorkspaceStore();
  const workspace = workspaces.find((candidate) => candidate.id === activeWorkspaceId) ?? null;
  return { workspace, updateWorkspace };
}
