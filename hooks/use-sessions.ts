"use client";

import { useSessionStore } from "@/stores/session-store";
import { useActiveWorkspace } from "./use-workspaces";

export function useSessions() {
  const store = useSessionStore();
  return {
    sessions: store.sessions,
    activeSessionId: store.activeSessionId,
    addSession: store.addSession,
    removeSession: store.removeSession,
    setActiveSession: store.setActiveSession,
    updateSessionTitle: store.updateSessionTitle,
    updateSessionSourcePath: store.updateSessionSourcePath,
    setSessionInitCommand: store.setSessionInitCommand,
    updateSessionContinuity: store.updateSessionContinuity,
    getSessionsByWorkspace: store.getSessionsByWorkspace,
    clearSessionsByWorkspace: store.clearSessionsByWorkspace,
  };
}

/**
 * The folder that the active view works in: for a multi-source workspace the active session's own folder,
 * otherwise the workspace's folder.
 */
export function useActiveRootPath() {
  const { workspace } = useActiveWorkspace();
  const { sessions, activeSessionId } = useSessionStore();
  const activeSession =
    sessions.find((session) => session.id === activeSessionId && session.workspaceId === workspace?.id) ?? null;
  const isMultiSource = workspace?.multiSource ?? false;
  const rootPath = isMultiSource ? activeSession?.sourcePath : workspace?.path;
  return { workspace, activeSession, rootPath, isMultiSource };
}
