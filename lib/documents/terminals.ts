import { parseDocument, readActiveId, readList } from "./reading";

export type AgentStatus = "idle" | "running" | "resumable";

export interface TerminalSession {
  id: string;
  workspaceId: string;
  title: string;
  sourcePath?: string;
  initCommand?: string;
  /** An agent id, or "shell" for a plain shell. */
  agentType?: string;
  agentSessionId?: string;
  agentCommand?: string;
  agentStatus?: AgentStatus;
  lastPrompt?: string;
  previousScrollback?: string;
  autoResume?: boolean;
  createdAt: string;
}

export interface TerminalsDocument {
  sessions: TerminalSession[];
  activeSessionId: string | null;
}

/** Reads terminals.json; null for a document never written. Throws on a document that cannot be read. */
export function readTerminalsDocument(text: string): TerminalsDocument | null {
  const value = parseDocument(text);
  if (value === null) return null;
  return { sessions: readList(value, "sessions"), activeSessionId: readActiveId(value, "activeSessionId") };
}

export function terminalsDocumentText({ sessions, activeSessionId }: TerminalsDocument): string {
  return JSON.stringify({ sessions, activeSessionId });
}
