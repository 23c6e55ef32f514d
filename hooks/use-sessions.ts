"use client";

import { useRef } from "react";
import { shallow } from "zustand/shallow";
import { useShallow } from "zustand/react/shallow";
import type { TerminalSession } from "@/lib/documents/terminals";
import { useSessionStore } from "@/stores/session-store";
import { useWorkspaceStore } from "@/stores/workspace-store";

// Each view reads only what it shows. A copy of a terminal's text rewrites its session record every 1.5 s
// while it prints; read whole, the store would render every view that shows a session again each time.

/** The session store's actions. They never change, so reading them renders nothing again. */
export function useSessionActions() {
  return useSessionStore(
    useShallow((store) => ({
      addSession: store.addSession,
      removeSession: store.removeSession,
      setActiveSession: store.setActiveSession,
      updateSessionTitle: store.updateSessionTitle,
      updateSessionSourcePath: store.updateSessionSourcePath,
      clearSessionsByWorkspace: store.clearSessionsByWorkspace,
    })),
  );
}

/** What a pane, a tab and the attaching of a terminal show of a session: not its copied text. */
export type SessionView = Pick<TerminalSession, "id" | "workspaceId" | "title" | "sourcePath" | "initCommand" | "agentStatus"> & {
  /** The record holds a copy of the terminal's text. */
  hasScrollback: boolean;
};

function sessionView(session: TerminalSession): SessionView {
  return {
    id: session.id,
    workspaceId: session.workspaceId,
    title: session.title,
    sourcePath: session.sourcePath,
    initCommand: session.initCommand,
    agentStatus: session.agentStatus,
    hasScrollback: Boolean(session.previousScrollback),
  };
}

/** Every session as its `SessionView`, in the store's order; the same list until one of those fields changes. */
export function useSessionViews(): SessionView[] {
  const shown = useRef<SessionView[]>([]);
  return useSessionStore((store) => {
    const views = store.sessions.map(sessionView);
    const isSame = views.length === shown.current.length && views.every((view, index) => shallow(view, shown.current[index]));
    if (!isSame) shown.current = views;
    return shown.current;
  });
}

export function useActiveSessionId(): string | null {
  return useSessionStore((store) => store.activeSessionId);
}

/**
 * The folder that the active view works in: for a multi-source workspace the active session's own folder,
 * otherwise the workspace's folder; with the active workspace and its active session, by id.
 */
export function useActiveRootPath() {
  const workspace = useWorkspaceStore(
    useShallow((store) => {
      const active = store.workspaces.find((candidate) => candidate.id === store.activeWorkspaceId);
      return { id: active?.id, name: active?.name, path: active?.path, isMultiSource: active?.multiSource ?? false };
    }),
  );
  const activeSession = useSessionStore(
    useShallow((store) => {
      const active = store.sessions.find(
        (session) => session.id === store.activeSessionId && session.workspaceId === workspace.id,
      );
      return { id: active?.id, sourcePath: active?.sourcePath };
    }),
  );
  return {
    workspaceId: workspace.id,
    workspaceName: workspace.name,
    activeSessionId: activeSession.id,
    rootPath: workspace.isMultiSource ? activeSession.sourcePath : workspace.path,
    isMultiSource: workspace.isMultiSource,
  };
}
