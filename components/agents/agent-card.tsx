"use client";

import { LoaderCircle } from "lucide-react";
import { defaultAgentId, SHELL_AGENT_ID, type AgentDefinition, type AgentStatus } from "@/lib/agents";
import { cn } from "@/lib/cn";
import { toneChip } from "@/lib/theme/tones";

interface AgentCardProps {
  definition: AgentDefinition;
  /** Absent while the agent is still being probed. */
  status?: AgentStatus;
  isInstalling: boolean;
  /** Its install answered success and the tool is being looked for. */
  isChecking: boolean;
  onInstall(): void;
  onCreate(resume: boolean): void;
}

const button = "rounded px-3 py-1.5 text-sm font-medium disabled:cursor-not-allowed disabled:opacity-50";
const primaryButton = cn(button, "bg-indigo-600 text-white hover:bg-indigo-500");
const secondaryButton = cn(button, "border hover:bg-accent");

function StatusBadge({ isPending, isInstalled }: { isPending: boolean; isInstalled: boolean }) {
  const badge = "inline-flex items-center gap-1 rounded-full px-2 py-0.5 text-xs font-medium";
  if (isPending)
    return (
      <span className={cn(badge, "bg-muted text-muted-foreground")}>
        <LoaderCircle size={12} className="animate-spin" />
        Loading
      </span>
    );
  if (isInstalled) return <span className={cn(badge, toneChip.green)}>Installed</span>;
  return <span className={cn(badge, toneChip.yellow)}>Missing</span>;
}

function Actions({ definition, status, isInstalling, isChecking, onInstall, onCreate }: AgentCardProps) {
  const isShell = definition.id === SHELL_AGENT_ID;
  if (isShell || status?.installed)
    return (
      <>
        <button type="button" className={primaryButton} onClick={() => onCreate(false)}>
          Start
        </button>
        {definition.resumeLatestCommand && (
          <button type="button" className={secondaryButton} onClick={() => onCreate(true)}>
            Resume latest
          </button>
        )}
      </>
    );
  if (!status || isChecking)
    return (
      <button type="button" className={secondaryButton} disabled>
        {isChecking ? "Checking..." : "Loading..."}
      </button>
    );
  if (definition.installCommand)
    return (
      <button type="button" className={secondaryButton} disabled={isInstalling} onClick={onInstall}>
        {isInstalling ? "Installing..." : "Install"}
      </button>
    );
  return <span className="text-xs text-muted-foreground">Install command not configured yet.</span>;
}

export function AgentCard(props: AgentCardProps) {
  const { definition, status } = props;
  const isDefault = definition.id === defaultAgentId;
  const isShell = definition.id === SHELL_AGENT_ID;
  return (
    <div
      data-agent={definition.id}
      className={cn(
        "flex flex-col gap-3 rounded-lg border p-4",
        isDefault && "border-indigo-500 ring-2 ring-indigo-500/20",
      )}
    >
      <div className="flex items-start justify-between gap-3">
        <div className="min-w-0">
          <div className="flex items-center gap-2">
            <span className="font-medium">{definition.label}</span>
            {isDefault && (
              <span className={cn("rounded px-1.5 py-0.5 text-[10px] font-medium", toneChip.indigo)}>
                Default
              </span>
            )}
          </div>
          <p className="mt-1 text-sm text-muted-foreground">{definition.description}</p>
        </div>
        <StatusBadge isPending={!isShell && !status} isInstalled={isShell || status?.installed === true} />
      </div>
      <p className="text-xs text-muted-foreground">
        Command: <span className="font-mono text-foreground">{isShell ? "shell" : definition.executable}</span>
        {status?.version && ` · v${status.version}`}
      </p>
      <div className="mt-auto flex flex-wrap items-center gap-2">
        <Actions {...props} />
      </div>
    </div>
  );
}
