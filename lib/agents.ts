// What a terminal can be started with: seven agent tools and a plain shell, and the command lines that
// start them or pick up an earlier conversation.

export interface AgentDefinition {
  /** The backend's agent type and the session's `agentType`; "shell" for the plain shell. */
  id: string;
  label: string;
  /** The tool's command name; empty for the plain shell. */
  executable: string;
  description: string;
  /** Present for the tools the backend can install; the backend runs its own command line. */
  installCommand?: string;
  startCommand(path?: string): string;
  resumeLatestCommand?(path?: string): string;
  resumeSessionCommand?(sessionId: string, path?: string): string;
  supportsAutoResume: boolean;
}

/** The backend's answer to `agent_detect`. */
export interface AgentStatus {
  agentType: string;
  installed: boolean;
  version: string | null;
  command: string;
}

export const SHELL_AGENT_ID = "shell";

/** The text as one word for a POSIX shell, in single quotes; a quote inside becomes '"'"'. */
export function shellQuote(text: string): string {
  return `'${text.replaceAll("'", `'"'"'`)}'`;
}

export function withPathArgument(command: string, path?: string): string {
  return path ? `${command} ${shellQuote(path)}` : command;
}

export const agentDefinitions: readonly AgentDefinition[] = [
  {
    id: "opencode",
    label: "OpenCode",
    executable: "opencode",
    description: "Default AI coding terminal with session continuation support.",
    installCommand: "npm install -g opencode-ai",
    startCommand: (path) => withPathArgument("opencode", path),
    resumeLatestCommand: (path) => withPathArgument("opencode --continue", path),
    resumeSessionCommand: (id, path) => withPathArgument(`opencode --session ${shellQuote(id)}`, path),
    supportsAutoResume: true,
  },
  {
    id: "claude",
    label: "Claude Code",
    executable: "claude",
    description: "Anthropic Claude Code CLI.",
    installCommand: "npm install -g @anthropic-ai/claude-code",
    startCommand: () => "claude",
    resumeLatestCommand: () => "claude --continue",
    resumeSessionCommand: (id) => `claude --resume ${shellQuote(id)}`,
    supportsAutoResume: true,
  },
  {
    id: "codex",
    label: "Codex",
    executable: "codex",
    description: "OpenAI Codex CLI.",
    startCommand: () => "codex",
    resumeLatestCommand: () => "codex resume --last",
    resumeSessionCommand: (id) => `codex resume ${shellQuote(id)}`,
    supportsAutoResume: true,
  },
  {
    id: "gemini",
    label: "Gemini CLI",
    executable: "gemini",
    description: "Google Gemini CLI.",
    installCommand: "npm install -g @google/gemini-cli",
    startCommand: () => "gemini",
    resumeLatestCommand: () => "gemini --resume latest",
    resumeSessionCommand: (id) => `gemini --resume ${shellQuote(id)}`,
    supportsAutoResume: true,
  },
  {
    id: "cursor-agent",
    label: "Cursor Agent",
    executable: "cursor-agent",
    description: "Cursor terminal agent.",
    installCommand: "curl https://cursor.com/install -fsS | bash",
    startCommand: () => "cursor-agent",
    resumeLatestCommand: () => "cursor-agent --continue",
    resumeSessionCommand: (id) => `cursor-agent --resume ${shellQuote(id)}`,
    supportsAutoResume: true,
  },
  {
    id: "agy",
    label: "Antigravity",
    executable: "agy",
    description: "Google Antigravity CLI.",
    startCommand: () => "agy",
    resumeLatestCommand: () => "agy --continue",
    resumeSessionCommand: (id) => `agy --conversation ${shellQuote(id)}`,
    supportsAutoResume: true,
  },
  {
    id: "amp",
    label: "Amp",
    executable: "amp",
    description: "Amp Code CLI.",
    installCommand: "npm install -g @ampcode/cli",
    startCommand: () => "amp",
    supportsAutoResume: false,
  },
  {
    id: SHELL_AGENT_ID,
    label: "Plain Shell",
    executable: "",
    description: "Start a normal shell without an AI agent.",
    startCommand: () => "",
    supportsAutoResume: false,
  },
];

export const defaultAgentId = "opencode";

export function getAgentDefinition(id: string): AgentDefinition | undefined {
  return agentDefinitions.find((definition) => definition.id === id);
}

/** The name an agent goes by in titles and activity items: its label, else the id, else "Agent". */
export function agentLabelOf(id: string | undefined): string {
  if (!id) return "Agent";
  return getAgentDefinition(id)?.label ?? id;
}
