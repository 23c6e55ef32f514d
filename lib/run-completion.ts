/** The last finished agent run, which the desktop pet reacts to once. */
export interface RunCompletion {
  id: string;
  /** Epoch milliseconds. */
  at: number;
  exitCode: number;
  agentLabel: string;
  sessionId: string;
}
