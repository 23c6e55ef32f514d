"use client";

import { LoaderCircle } from "lucide-react";
import { useEffect, useImperativeHandle, useRef, useState, type Ref } from "react";
import { useFocusTrap } from "@/hooks/use-focus-trap";
import { agentDefinitions, defaultAgentId, type AgentDefinition } from "@/lib/agents";
import { cn } from "@/lib/cn";
import { toneChip } from "@/lib/theme/tones";
import { AgentCard } from "./agent-card";
import { useAgentStatuses } from "./use-agent-statuses";

export interface AgentPickerHandle {
  open(): void;
  close(): void;
}

export interface AgentPickerProps {
  ref?: Ref<AgentPickerHandle>;
  /** The chosen entry, and true for "Resume latest"; the owner closes the picker. */
  onCreate(agent: AgentDefinition, resume: boolean): void;
}

// The default entry first, then the catalogue's order.
const cardOrder = [
  ...agentDefinitions.filter((definition) => definition.id === defaultAgentId),
  ...agentDefinitions.filter((definition) => definition.id !== defaultAgentId),
];

/** "Choose AI Terminal": one card per catalogue entry, probed afresh at every opening. */
export function AgentPicker({ ref, onCreate }: AgentPickerProps) {
  const [isOpen, setOpen] = useState(false);
  const [ready, setReady] = useState(false);
  // Counts openings, so that opening an open picker starts its detection again.
  const [openings, setOpenings] = useState(0);
  const { statuses, installing, checking, errorMessage, install } = useAgentStatuses(ready, isOpen);
  const panel = useRef<HTMLDivElement>(null);
  useFocusTrap(panel, isOpen);

  useImperativeHandle(ref, () => ({
    open() {
      setReady(false);
      setOpen(true);
      setOpenings((count) => count + 1);
    },
    close() {
      setOpen(false);
    },
  }));

  // The cards come two frames after opening, so the panel's entrance is drawn before the probes start.
  useEffect(() => {
    if (!isOpen) {
      setReady(false);
      return;
    }
    let frame = requestAnimationFrame(() => {
      frame = requestAnimationFrame(() => setReady(true));
    });
    return () => cancelAnimationFrame(frame);
  }, [isOpen, openings]);

  return (
    <div
      // Closed, the layer takes no room and draws nothing, so nothing inside it (the spinner) keeps running.
      className={cn("fixed inset-0 z-[600] flex items-center justify-center p-4", !isOpen && "hidden")}
      aria-hidden={!isOpen}
    >
      <div className="absolute inset-0 bg-black/70" onClick={() => setOpen(false)} />
      <div
        ref={panel}
        // Closed, the picker stays in the page but is no dialog.
        role={isOpen ? "dialog" : undefined}
        aria-modal={isOpen ? "true" : undefined}
        aria-labelledby="agent-picker-title"
        // At most the window's height: what does not fit scrolls inside, the failure strip included.
        className="relative flex max-h-full w-full max-w-3xl flex-col rounded-lg border bg-background shadow-xl"
      >
        <div className="flex shrink-0 items-start justify-between gap-4 border-b px-5 py-4">
          <div>
            <h2 id="agent-picker-title" className="text-lg font-medium">
              Choose AI Terminal
            </h2>
            <p className="mt-1 text-sm text-muted-foreground">
              OpenCode is selected first by default. Missing agents can be installed globally.
            </p>
          </div>
          <button
            type="button"
            onClick={() => setOpen(false)}
            className="rounded border px-3 py-1 text-sm text-muted-foreground hover:bg-accent hover:text-foreground"
          >
            Close
          </button>
        </div>
        <div className="flex min-h-0 flex-col p-5">
          {/* Keyed apart, the two are never one element: the cards would come back scrolled where they were. */}
          {ready ? (
            <div
              key="cards"
              data-testid="agent-cards"
              className="grid min-h-0 gap-3 overflow-y-auto pr-1 md:grid-cols-2"
              style={{ maxHeight: "min(720px, calc(100vh - 180px))" }}
            >
              {cardOrder.map((definition) => (
                <AgentCard
                  key={definition.id}
                  definition={definition}
                  status={statuses[definition.id]}
                  isInstalling={installing.has(definition.id)}
                  isChecking={checking.has(definition.id)}
                  onInstall={() => void install(definition)}
                  onCreate={(resume) => onCreate(definition, resume)}
                />
              ))}
            </div>
          ) : (
            <div key="loading" className="flex items-center justify-center gap-2 py-12 text-sm text-muted-foreground">
              <LoaderCircle size={16} className="animate-spin" />
              Loading agents...
            </div>
          )}
          {errorMessage && (
            <div
              role="alert"
              className={cn(
                "mt-4 max-h-40 shrink-0 overflow-y-auto rounded border px-3 py-2 text-sm break-words whitespace-pre-wrap",
                toneChip.red,
              )}
            >
              {errorMessage}
            </div>
          )}
        </div>
      </div>
    </div>
  );
}
