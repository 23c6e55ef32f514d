import { create } from "zustand";
import { clearStorage, loadTerminals, saveTerminals } from "@/lib/commands";
import { withoutUndefined } from "@/lib/documents/reading";
import { readTerminalsDocument, terminalsDocumentText, type TerminalSession } from "@/lib/documents/terminals";
import { generateId } from "@/lib/id";
import { clearDocument, readDocument, saveDocument } from "./persistence";

export type SessionOptions = Partial<
  Pick<
    TerminalSession,
    | "title"
    | "agentType"
    | "agentSessionId"
    | "agentCommand"
    | "agentStatus"
    | "lastPrompt"
    | "previousScrollback"
    | "autoResume"
  >
>;

interface SessionState {
  sessions: TerminalSession[];
  activeSessionId: string | null;
  isHydrated: boolean;
  hydrate(): Promise<void>;
  addSession(workspaceId: string, sourcePath?: string, initCommand?: string, options?: SessionOptions): TerminalSession;
  removeSession(id: string): void;
  setActiveSession(id: string | null): void;
  updateSessionTitle(id: string, title: string): void;
  updateSessionSourcePath(id: string, path: string): void;
  setSessionInitCommand(id: string, command?: string): void;
  updateSessionContinuity(id: string, changes: Partial<TerminalSession>): void;
  /** Changes several sessions with one save of the document; the undefined keys of a change are removed. */
  updateSessions(changes: ReadonlyMap<string, Partial<TerminalSession>>): void;
  getSessionsByWorkspace(workspaceId: string): TerminalSession[];
  clearSessionsByWorkspace(workspaceId: string): void;
  reset(): void;
}

const initialState = { sessions: [], activeSessionId: null, isHydrated: false };

// Saves of the document sent and not answered yet.
let savesOnTheirWay = 0;

/** A save of the terminals document was sent and has not been answered yet. */
export function isSaveOnItsWay(): boolean {
  return savesOnTheirWay > 0;
}

export const useSessionStore = create<SessionState>()((set, get) => {
  const save = () => {
    const { sessions, activeSessionId, isHydrated } = get();
    saveDocument("terminals", isHydrated, () => {
      savesOnTheirWay++;
      return saveTerminals(terminalsDocumentText({ sessions, activeSessionId })).finally(() => savesOnTheirWay--);
    });
  };

  // Replaces one session by the result of `change`, whose undefined keys are removed from it.
  const changeSession = (id: string, change: (session: TerminalSession) => TerminalSession) => {
    set({
      sessions: get().sessions.map((session) => (session.id === id ? withoutUndefined(change(session)) : session)),
    });
    save();
  };

  // Removes the sessions that `remove` picks; the active one, if among them, passes to the first left.
  const removeWhere = (remove: (session: TerminalSession) => boolean) => {
    const { sessions, activeSessionId } = get();
    const remaining = sessions.filter((session) => !remove(session));
    const activeRemoved = sessions.some((session) => session.id === activeSessionId && remove(session));
    set({ sessions: remaining, activeSessionId: activeRemoved ? (remaining[0]?.id ?? null) : activeSessionId });
    save();
  };

  return {
    ...initialState,

    async hydrate() {
      const { document, replace } = await readDocument("terminals", loadTerminals, readTerminalsDocument);
      set({ ...document, isHydrated: true });
      if (replace) save();
    },

    addSession(workspaceId, sourcePath, initCommand, options = {}) {
      const number = get().getSessionsByWorkspace(workspaceId).length + 1;
      const session: TerminalSession = withoutUndefined({
        id: generateId(),
        workspaceId,
        title: options.title ?? `Terminal ${number}`,
        sourcePath,
        initCommand,
        agentType: options.agentType,
        agentSessionId: options.agentSessionId,
        agentCommand: options.agentCommand,
        agentStatus: options.agentStatus,
        lastPrompt: options.lastPrompt,
        previousScrollback: options.previousScrollback,
        autoResume: options.autoResume,
        createdAt: new Date().toISOString(),
      });
      set({ sessions: [...get().sessions, session], activeSessionId: session.id });
      save();
      return session;
    },

    removeSession(id) {
      removeWhere((session) => session.id === id);
    },

    setActiveSession(id) {
      set({ activeSessionId: id });
      save();
    },

    updateSessionTitle(id, title) {
      changeSession(id, (session) => ({ ...session, title }));
    },

    updateSessionSourcePath(id, path) {
      changeSession(id, (session) => ({ ...session, sourcePath: path }));
    },

    setSessionInitCommand(id, command) {
      changeSession(id, (session) => ({ ...session, initCommand: command }));
    },

    updateSessionContinuity(id, changes) {
      changeSession(id, (session) => ({ ...session, ...changes }));
    },

    updateSessions(changes) {
      set({
        sessions: get().sessions.map((session) => {
          const change = changes.get(session.id);
          return change ? withoutUndefined({ ...session, ...change }) : session;
        }),
      });
      save();
    },

    getSessionsByWorkspace(workspaceId) {
      return get().sessions.filter((session) => session.workspaceId === workspaceId);
    },

    clearSessionsByWorkspace(workspaceId) {
      removeWhere((session) => session.workspaceId === workspaceId);
    },

    reset() {
      set(initialState);
      clearDocument("terminals", () => clearStorage("terminals"));
    },
  };
});

/** The session in the store with this id, if it is still there. */
export function findSession(id: string): TerminalSession | undefined {
  return useSessionStore.getState().sessions.find((session) => session.id === id);
}
