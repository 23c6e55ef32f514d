"use client";

import { useCallback, useEffect, useRef, useState } from "react";
import { agentDefinitions, SHELL_AGENT_ID, type AgentDefinition, type AgentStatus } from "@/lib/agents";
import type { CommandResult } from "@/lib/command-result";
import { detectAgent, installAgent } from "@/lib/tools";

function missing(definition: AgentDefinition): AgentStatus {
  return { agentType: definition.id, installed: false, version: null, command: definition.executable };
}

function installFailure(definition: AgentDefinition, answer: CommandResult): string {
  return answer.stderr || answer.stdout || `Failed to install ${definition.label}`;
}

/**
 * What the picker knows of each agent: its detected status, whether its install runs, and the last install
 * failure. `ready` starts a fresh detection of every agent; answers that come after it ended are dropped. A
 * failure belongs to the opening whose install made it: the next opening (perhaps for another workspace) starts
 * without it, and an install that fails after its picker closed shows nothing.
 */
export function useAgentStatuses(ready: boolean, isOpen: boolean) {
  const [statuses, setStatuses] = useState<Record<string, AgentStatus>>({});
  const [installing, setInstalling] = useState<ReadonlySet<string>>(new Set());
  const [errorMessage, setErrorMessage] = useState<string | null>(null);
  // Which detection an answer belongs to; a new one, or closing, makes older answers stale.
  const detection = useRef(0);
  const open = useRef(isOpen);
  open.current = isOpen;
  const opening = useRef(0);

  useEffect(() => {
    if (!isOpen) return;
    opening.current += 1;
    setErrorMessage(null);
  }, [isOpen]);

  const store = (id: string, status: AgentStatus) => setStatuses((known) => ({ ...known, [id]: status }));

  // Cleared while the cards are hidden, so that they come back pending rather than showing, for a frame, what
  // an earlier opening found (a focused "Install" that turns into a disabled "Loading..." drops the focus).
  useEffect(() => {
    const round = ++detection.current;
    if (!ready) {
      setStatuses({});
      return;
    }
    for (const definition of agentDefinitions) {
      if (definition.id === SHELL_AGENT_ID) continue;
      detectAgent(definition.id).then(
        (status) => round === detection.current && store(definition.id, status),
        () => round === detection.current && store(definition.id, missing(definition)),
      );
    }
  }, [ready]);

  // Each install is tracked on its own: one that ends re-enables and re-detects only its own agent.
  const install = useCallback(async (definition: AgentDefinition) => {
    setInstalling((running) => new Set(running).add(definition.id));
    setErrorMessage(null);
    const startedIn = opening.current;
    const fail = (text: string) => {
      if (open.current && opening.current === startedIn) setErrorMessage(text);
    };
    try {
      const answer = await installAgent(definition.id);
      if (!answer.success) fail(installFailure(definition, answer));
    } catch (error) {
      fail(String(error));
    }
    setInstalling((running) => {
      const left = new Set(running);
      left.delete(definition.id);
      return left;
    });
    if (!open.current) return;
    detectAgent(definition.id).then(
      (status) => store(definition.id, status),
      () => undefined,
    );
  }, []);

  return { statuses, installing, errorMessage, install };
}
