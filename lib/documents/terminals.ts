import { z } from "zod";
import { optional, readActiveId, readListDocument, type DocumentReading } from "./reading";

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

// What the terminal grid needs of a stored session.
const storedSession = z
  .object({
    id: z.string(),
    workspaceId: z.string(),
    title: z.string(),
    sourcePath: optional(z.string()),
    initCommand: optional(z.string()),
    agentType: optional(z.string()),
    agentSessionId: optional(z.string()),
    agentCommand: optional(z.string()),
    agentStatus: optional(z.string()),
    lastPrompt: optional(z.string()),
    previousScrollback: optional(z.string()),
    autoResume: optional(z.boolean()),
    createdAt: optional(z.string()),
  })
  .passthrough();

/** Reads terminals.json. Throws on a document that cannot be read at all. */
export function readTerminalsDocument(text: string): DocumentReading<TerminalsDocument> {
  return readListDocument(text, "sessions", storedSession, (entries, document) => ({
    sessions: entries as TerminalSession[],
    activeSessionId: readActiveId(document, "activeSessionId"),
  }));
}

export function terminalsDocumentText({ sessions, activeSessionId }: TerminalsDocument): string {
  return JSON.stringify({ sessions, activeSessionId });
}
