"use client";

import "@xterm/xterm/css/xterm.css";
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { AgentPicker, type AgentPickerHandle } from "@/components/agents/agent-picker";
import { useActiveSessionId, useSessionActions, useSessionViews, type SessionView } from "@/hooks/use-sessions";
import { useTheme } from "@/hooks/use-theme";
import { useActiveWorkspace, useWorkspaces } from "@/hooks/use-workspaces";
import { SHELL_AGENT_ID, type AgentDefinition } from "@/lib/agents";
import { findSession, useSessionStore } from "@/stores/session-store";
import { useSettingsStore } from "@/stores/settings-store";
import { clampFontSize, fontSizeStep } from "./font-size";
import { gridShape, MAX_SESSIONS_PER_WORKSPACE } from "./grid-shape";
import { TerminalContextMenu } from "./terminal-context-menu";
import { TerminalHeader } from "./terminal-header";
import { TerminalPane } from "./terminal-pane";
import { createTerminalRegistry, type TerminalRegistry } from "./terminal-registry";
import { PANE_GRID_ID, usePaneResize } from "./use-pane-resize";
import { useRestoreOffers } from "./use-restore-offers";

const NO_WORKSPACE_ID = "default";

/** The terminals of every workspace; those of the workspace on screen in a grid of up to four panes. */
export function TerminalGrid() {
  const { workspaces } = useWorkspaces();
  const activeWorkspace = useActiveWorkspace();
  const sessions = useSessionViews();
  const activeSessionId = useActiveSessionId();
  const { addSession, removeSession, setActiveSession } = useSessionActions();
  const { terminalPalette } = useTheme();
  const defaultFontSize = useSettingsStore((state) => state.defaultFontSize);

  const activeWorkspaceId = activeWorkspace?.id ?? NO_WORKSPACE_ID;
  const [displayedWorkspaceId, setDisplayedWorkspaceId] = useState(activeWorkspaceId);
  const [fullscreenSessionId, setFullscreenSessionId] = useState<string | null>(null);
  const [loadingSessionIds, setLoadingSessionIds] = useState<ReadonlySet<string>>(new Set());
  const [startErrors, setStartErrors] = useState<ReadonlyMap<string, string>>(new Map());
  const [fontSize, setFontSize] = useState(() => clampFontSize(defaultFontSize));
  const [registry, setRegistry] = useState<TerminalRegistry | null>(null);
  const picker = useRef<AgentPickerHandle>(null);
  const pickerOpenedWorkspaces = useRef(new Set<string>());
  const { isRestoreOffered, dismissRestore } = useRestoreOffers(sessions);

  const displayedWorkspace =
    workspaces.find((workspace) => workspace.id === displayedWorkspaceId) ?? activeWorkspace ?? undefined;
  const displayedSessions = sessions.filter((session) => session.workspaceId === displayedWorkspaceId);
  const displayedKey = displayedSessions.map((session) => session.id).join(",");

  // The registry lives as long as the grid; it starts with the size and colours in use then.
  const initial = useRef({ fontSize, palette: terminalPalette, isRestoreOffered, onTyped: dismissRestore });
  useEffect(() => {
    const created = createTerminalRegistry({
      ...initial.current,
      onLoadingChange: (sessionId, loading) =>
        setLoadingSessionIds((ids) => {
          const next = new Set(ids);
          if (loading) next.add(sessionId);
          else next.delete(sessionId);
          return next;
        }),
      onStartError: (sessionId, error) =>
        setStartErrors((errors) => {
          if ((errors.get(sessionId) ?? null) === error) return errors;
          const next = new Map(errors);
          if (error === null) next.delete(sessionId);
          else next.set(sessionId, error);
          return next;
        }),
    });
    setRegistry(created);
    return () => created.stop();
  }, []);

  // The attach pass: every session of every workspace gets its terminal, in its folder. It runs when what
  // decides a terminal's shell changes, not when a copy of a terminal's text rewrites its record (each pass
  // fits every widget, which lays the page out again).
  const workspacePaths = useMemo(() => new Map(workspaces.map((workspace) => [workspace.id, workspace.path])), [workspaces]);
  const attachKey = JSON.stringify(
    sessions.map((session) => [session.id, session.workspaceId, session.sourcePath, session.initCommand]),
  );
  useEffect(() => {
    registry?.sync(useSessionStore.getState().sessions, (workspaceId) => workspacePaths.get(workspaceId));
  }, [registry, attachKey, workspacePaths]);

  // A new workspace on screen ends fullscreen and has its terminals read at once; its panes follow a frame later.
  useEffect(() => {
    setFullscreenSessionId(null);
    registry?.readBeforeShowing(activeWorkspaceId);
    const frame = requestAnimationFrame(() => setDisplayedWorkspaceId(activeWorkspaceId));
    return () => cancelAnimationFrame(frame);
  }, [registry, activeWorkspaceId]);

  // In the commit that shows the panes, before the page lays them out: the panes just hidden lie over the
  // whole grid, and a refit that came first, for the terminals still counted as on screen, gave their
  // programs the grid's size (and the next switch gave them theirs back).
  useLayoutEffect(() => {
    registry?.showWorkspace(displayedWorkspaceId);
  }, [registry, displayedWorkspaceId, displayedKey]);

  // A workspace shown without a terminal offers the picker, once per page.
  useEffect(() => {
    const isEmpty = !sessions.some((session) => session.workspaceId === displayedWorkspaceId);
    if (!displayedWorkspace || !isEmpty || pickerOpenedWorkspaces.current.has(displayedWorkspaceId)) return;
    pickerOpenedWorkspaces.current.add(displayedWorkspaceId);
    picker.current?.open();
    // Only a change of workspace opens it: closing a workspace's last terminal does not.
  }, [displayedWorkspaceId]);

  usePaneResize(registry, `${sessions.length}:${displayedKey}`);

  // A size from the settings or from the keyboard reaches every terminal with a refit; the keyboard's is not
  // saved in the settings.
  const currentFontSize = useRef(fontSize);
  useEffect(() => {
    const size = clampFontSize(defaultFontSize);
    if (size === currentFontSize.current) return;
    currentFontSize.current = size;
    setFontSize(size);
    registry?.applyFontSize(size);
  }, [registry, defaultFontSize]);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const step = fontSizeStep(event);
      if (step === 0) return;
      event.preventDefault();
      const size = clampFontSize(currentFontSize.current + step);
      currentFontSize.current = size;
      setFontSize(size);
      registry?.applyFontSize(size);
    };
    window.addEventListener("keydown", onKeyDown, true);
    return () => window.removeEventListener("keydown", onKeyDown, true);
  }, [registry]);

  useEffect(() => registry?.applyPalette(terminalPalette), [registry, terminalPalette]);

  // The active terminal takes the keys when it becomes active and when its workspace comes on screen; one of a
  // workspace off screen takes none.
  const isActiveDisplayed = displayedSessions.some((session) => session.id === activeSessionId);
  useEffect(() => {
    if (registry && activeSessionId && isActiveDisplayed) return registry.focusSoon(activeSessionId);
  }, [registry, activeSessionId, isActiveDisplayed, displayedWorkspaceId]);

  const createSessionFromAgent = useCallback(
    (agent: AgentDefinition, resume: boolean) => {
      picker.current?.close();
      if (displayedSessions.length >= MAX_SESSIONS_PER_WORKSPACE) return;
      const folder = displayedWorkspace?.multiSource ? undefined : displayedWorkspace?.path;
      const command = (resume && agent.resumeLatestCommand ? agent.resumeLatestCommand : agent.startCommand)(folder);
      const isShell = agent.id === SHELL_AGENT_ID;
      addSession(displayedWorkspaceId, folder, isShell ? undefined : command, {
        title: isShell ? `Terminal ${displayedSessions.length + 1}` : agent.label,
        agentStatus: isShell ? "idle" : "running",
        agentType: agent.id,
        agentCommand: command || undefined,
        autoResume: agent.supportsAutoResume,
      });
    },
    [addSession, displayedSessions.length, displayedWorkspace, displayedWorkspaceId],
  );

  const [contextMenu, setContextMenu] = useState<{ sessionId: string; x: number; y: number } | null>(null);
  const closeContextMenu = () => {
    if (contextMenu) registry?.focusTerminal(contextMenu.sessionId);
    setContextMenu(null);
  };

  // The keys typed next go to the terminal shown alone, or back in the grid, not to the button pressed.
  const toggleFullscreen = (sessionId: string) => {
    setFullscreenSessionId((id) => (id === sessionId ? null : sessionId));
    setActiveSession(sessionId);
    registry?.focusSoon(sessionId);
  };

  // The actions read the session's whole record, which the views leave out, at the moment they run.
  const restoreSession = (view: SessionView) => {
    const session = findSession(view.id);
    if (session && registry?.restoreSession(session, workspacePaths.get(session.workspaceId))) dismissRestore(session.id);
  };
  const changeSourcePath = (view: SessionView) => {
    const session = findSession(view.id);
    if (session) void registry?.changeSourcePath(session);
  };

  // A pane shown alone that has been closed ends fullscreen, so the others come back.
  const fullscreenId = displayedSessions.some((session) => session.id === fullscreenSessionId)
    ? fullscreenSessionId
    : null;
  const visibleCount = fullscreenId ? 1 : displayedSessions.length;
  const { columns, rows } = gridShape(visibleCount);
  const accentColor = displayedWorkspace?.color ?? activeWorkspace?.color;

  return (
    <div className="relative flex h-full flex-col">
      {activeWorkspace && (
        <TerminalHeader
          sessions={displayedSessions}
          activeSessionId={activeSessionId}
          fontSize={fontSize}
          workspaceColor={displayedWorkspace?.color}
          canAddSession={displayedSessions.length < MAX_SESSIONS_PER_WORKSPACE}
          onSelect={setActiveSession}
          onRemove={removeSession}
          onAdd={() => picker.current?.open()}
        />
      )}
      <AgentPicker ref={picker} onCreate={createSessionFromAgent} />
      <div
        id={PANE_GRID_ID}
        className={activeWorkspace ? "relative grid gap-2 p-2" : "invisible absolute inset-0"}
        style={{
          height: "calc(100vh - 100px)",
          gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))`,
          gridTemplateRows: `repeat(${rows}, minmax(0, 1fr))`,
        }}
      >
        {activeWorkspace && displayedSessions.length === 0 && (
          <div className="flex items-center justify-center rounded-lg border-2 border-dashed">
            <button
              type="button"
              onClick={() => picker.current?.open()}
              className="rounded-md bg-indigo-600 px-4 py-2 text-sm font-medium text-white hover:bg-indigo-500"
            >
              Choose AI Agent
            </button>
          </div>
        )}
        {sessions.map((session) => {
          const isVisible = fullscreenId
            ? session.id === fullscreenId
            : session.workspaceId === displayedWorkspaceId;
          return (
            <TerminalPane
              key={session.id}
              session={session}
              isVisible={isVisible && activeWorkspace !== null}
              isActive={session.id === activeSessionId}
              isFullscreen={session.id === fullscreenId}
              isLoading={loadingSessionIds.has(session.id)}
              startError={startErrors.get(session.id)}
              canRestore={session.hasScrollback && isRestoreOffered(session.id)}
              isMultiSource={displayedWorkspace?.multiSource ?? false}
              accentColor={accentColor}
              background={terminalPalette.background}
              onActivate={() => setActiveSession(session.id)}
              onRestore={() => restoreSession(session)}
              onChangeSourcePath={() => changeSourcePath(session)}
              onToggleFullscreen={() => toggleFullscreen(session.id)}
              onClose={() => removeSession(session.id)}
              onContextMenu={(x, y) => setContextMenu({ sessionId: session.id, x, y })}
            />
          );
        })}
      </div>
      {contextMenu && (
        <TerminalContextMenu
          x={contextMenu.x}
          y={contextMenu.y}
          canCopy={registry?.hasSelection(contextMenu.sessionId) ?? false}
          onCopy={() => registry?.copySelectionOf(contextMenu.sessionId)}
          onPaste={() => registry?.pasteClipboardInto(contextMenu.sessionId)}
          onClose={closeContextMenu}
        />
      )}
      {!activeWorkspace && (
        <div className="flex flex-1 items-center justify-center text-sm text-muted-foreground">Select a workspace</div>
      )}
    </div>
  );
}
