import { invoke } from "./bridge";
import type { AgentStatus } from "./agents";
import type { CommandResult } from "./command-result";

// The outside tools that the app finds and installs: the agent tools and OpenSpec. Their answers are read
// without a schema; outside the desktop app every call rejects, and the screens show that as a missing tool.

export const detectAgent = (agentType: string) => invoke<AgentStatus>("agent_detect", { agentType });
export const installAgent = (agentType: string) => invoke<CommandResult>("agent_install", { agentType });

/** The installed OpenSpec's version, or null when the tool answers without one. */
export const openspecVersion = () => invoke<string | null>("openspec_version");
export const installOpenspec = () => invoke<CommandResult>("install_openspec");
