"use client";

import { useCallback, useEffect, useRef, useState } from "react";
import { agentDefinitions, SHELL_AGENT_ID, type AgentDefinition, type AgentStatus } from "@/lib/agents";
import type { CommandResult } from "@/lib/command-result";
import { detectAgent, installAgent } from "@/lib/tools";

function missing(definition: AgentDefinition): AgentStatus {
  return { agentType: definition.id, installed: false, version: null, command: definition.executable };
}

function installOutput(definition: AgentDefinition, answer: CommandResult): string {
  return answer.stderr || answer.stdout || `Failed to install ${definition.label}`;
}

const without = (ids: ReadonlySet<string>, id: string) => {
  const left = new Set(ids);
  left.delete(id);
  return left;
};

/**
 * What the picker knows of each agent: its detected status, whether its install runs or its outcome is being
 * checked, and the last install failure. `ready` starts a fresh detection of every agent; answers that come
 * after it ended are dropped. The failure stays, across closing and reopening, until the next install
 * starts, and one that ends while the picker is closed is shown when it opens again.
 */
export function useAgentStatuses(ready: boolean, isOpen: boolean) {
  const [statuses, setStatuses] = useState<Record<string, AgentStatus>>({});
  const [installing, setInstalling] = useState<ReadonlySet<string>>(new Set());
  // Installs that answered success, whose tool is being looked for again.
  const [checking, setChecking] = useState<ReadonlySet<string>>(new Set());
  const [errorMessage, setErrorMessage] = useState<string | null>(null);
  // Which detection an answer belongs to; a new one, or closing, makes older answers stale.
  const detection = useRef(0);
  const open = useRef(isOpen);
  open.current = isOpen;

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

  // Each install is tracked on its own: one that ends re-enables and re-detects only its own agent. An
  // installer may answer success and leave no working tool (npm skipping the package's install scripts), so
  // a success counts only once the tool is found, and its output is the failure when it is not.
  const install = useCallback(async (definition: AgentDefinition) => {
    // A card shows what was found only while the picker is open; the next opening looks again anyway.
    const redetect = async (): Promise<AgentStatus | undefined> => {
      try {
        const status = await detectAgent(definition.id);
        if (open.current) store(definition.id, status);
        return status;
      } catch {
        return undefined;
      }
    };

    setInstalling((running) => new Set(running).add(definition.id));
    setErrorMessage(null);
    let answer: CommandResult | undefined;
    try {
      answer = await installAgent(definition.id);
      if (!answer.success) setErrorMessage(installOutput(definition, answer));
    } catch (error) {
      setErrorMessage(String(error));
    }
    if (!answer?.success) {
      setInstalling((running) => without(running, definition.id));
      if (open.current) await redetect();
      return;
    }
    setChecking((waiting) => new Set(waiting).add(definition.id));
    setInstalling((running) => without(running, definition.id));
    const status = await redetect();
    setChecking((waiting) => without(waiting, definition.id));
    if (status && !status.installed) setErrorMessage(installOutput(definition, answer));
  }, []);

  return { statuses, installing, checking, errorMessage, install };
}
