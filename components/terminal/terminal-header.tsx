"use client";

import { Plus, X } from "lucide-react";
import { cn } from "@/lib/cn";
import type { SessionView } from "@/hooks/use-sessions";

interface TerminalHeaderProps {
  sessions: SessionView[];
  activeSessionId: string | null;
  fontSize: number;
  workspaceColor?: string;
  canAddSession: boolean;
  onSelect(id: string): void;
  onRemove(id: string): void;
  onAdd(): void;
}

/**
 * "Terminals", the font size, one tab per session of the workspace on screen, and "+". In a narrow window the
 * labels keep their line and the tabs share what is left, each cutting its title short; the row scrolls only
 * when not even that fits.
 */
export function TerminalHeader(props: TerminalHeaderProps) {
  const canRemove = props.sessions.length > 1;
  return (
    <div className="flex h-9 shrink-0 items-center gap-2 border-b px-3">
      <span className="shrink-0 text-[10px] font-medium tracking-widest whitespace-nowrap text-muted-foreground uppercase">
        Terminals
      </span>
      <span className="shrink-0 text-muted-foreground/50">|</span>
      <span className="shrink-0 text-xs whitespace-nowrap text-muted-foreground">Font: {props.fontSize}px</span>
      <div className="flex-1" />
      <div role="tablist" className="flex min-w-0 items-center gap-1 overflow-x-auto">
        {props.sessions.map((session) => {
          const isActive = session.id === props.activeSessionId;
          return (
            <button
              key={session.id}
              type="button"
              role="tab"
              aria-selected={isActive}
              onClick={() => props.onSelect(session.id)}
              className={cn(
                "group flex max-w-[200px] min-w-16 items-center gap-1.5 rounded border border-transparent px-2 py-0.5 text-xs text-muted-foreground hover:bg-accent/60 hover:text-foreground",
                isActive && "bg-accent text-foreground",
              )}
              style={isActive && props.workspaceColor ? { borderColor: props.workspaceColor } : undefined}
            >
              <span
                className={cn("size-1.5 shrink-0 rounded-full", isActive ? "bg-green-500" : "bg-muted-foreground/50")}
              />
              <span className="truncate">{session.title}</span>
              {canRemove && (
                <span
                  role="button"
                  aria-label={`Remove ${session.title}`}
                  onClick={(event) => {
                    event.stopPropagation();
                    props.onRemove(session.id);
                  }}
                  className="hidden rounded p-px hover:bg-white/10 group-hover:inline-flex"
                >
                  <X size={10} />
                </span>
              )}
            </button>
          );
        })}
      </div>
      <div className="flex-1" />
      {props.canAddSession && (
        <button
          type="button"
          title="New AI terminal"
          aria-label="New AI terminal"
          onClick={props.onAdd}
          className="rounded p-1 text-muted-foreground hover:bg-accent hover:text-foreground"
        >
          <Plus size={14} />
        </button>
      )}
    </div>
  );
}
