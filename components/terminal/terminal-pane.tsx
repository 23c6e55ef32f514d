"use client";

import { Folder, Maximize2, Minimize2, RotateCcw, X } from "lucide-react";
import type { MouseEvent, ReactNode } from "react";
import { cn } from "@/lib/cn";
import type { SessionView } from "@/hooks/use-sessions";
import { terminalHostId } from "./terminal-registry";

interface TerminalPaneProps {
  session: SessionView;
  isVisible: boolean;
  isActive: boolean;
  isFullscreen: boolean;
  isLoading: boolean;
  /** Why the terminal's shell could not start. */
  startError?: string;
  /** The session's stored text waits to be shown again. */
  canRestore: boolean;
  isMultiSource: boolean;
  /** The displayed workspace's colour, for the active pane's border. */
  accentColor?: string;
  background: string;
  onActivate(): void;
  onRestore(): void;
  onChangeSourcePath(): void;
  onToggleFullscreen(): void;
  onClose(): void;
  /** A right click on the terminal, at a point of the window. */
  onContextMenu(x: number, y: number): void;
}

// The pill's own colours: dark enough over a light theme's terminal for its title and buttons to read.
export const PILL_CLASSES = "bg-black/75 text-white";
export const PILL_BUTTON_CLASSES = "text-white/80 hover:bg-white/15 hover:text-white";
// The veil over a terminal that is starting, and its words.
export const LOADING_VEIL_CLASSES = "bg-black/70 text-white/80";

interface PillButtonProps {
  title: string;
  onClick(): void;
  children: ReactNode;
  className?: string;
}

function PillButton({ title, onClick, children, className }: PillButtonProps) {
  // The pill sits over the terminal: its clicks must not make the pane active or reach the widget.
  const handle = (event: MouseEvent) => {
    event.stopPropagation();
    onClick();
  };
  return (
    <button
      type="button"
      title={title}
      aria-label={title}
      onClick={handle}
      className={cn("shrink-0 rounded-full p-1 transition-colors", PILL_BUTTON_CLASSES, className)}
    >
      {children}
    </button>
  );
}

/**
 * One terminal's pane; hidden panes stay mounted so their terminals keep running, and are inert: nothing in
 * them takes the focus, a key or a click, so what is typed for the workspace on screen never reaches a
 * terminal of another.
 */
export function TerminalPane(props: TerminalPaneProps) {
  const { session, isVisible, isActive, isFullscreen, isLoading } = props;
  const isRunning = session.agentStatus === "running";
  return (
    <div
      data-session-id={session.id}
      data-visible={isVisible}
      inert={!isVisible}
      className={cn(
        "relative min-h-0 min-w-0 overflow-hidden rounded-md transition-all duration-300 ease-out",
        !isVisible && "pointer-events-none absolute inset-2 scale-95 opacity-0",
      )}
      style={{
        background: props.background,
        border: isActive ? `2px solid ${props.accentColor ?? "hsl(var(--border))"}` : "1px solid hsl(var(--border))",
      }}
    >
      {/* Hidden, the widget is moved out of its pane's clip, keeping its size: it sees itself off screen and
          draws nothing until it is back, where its opacity alone would still have it draw every text. Its top
          leaves room for the pill, which never covers the first row's prompt. */}
      <div className={cn("absolute inset-0 p-1.5 pt-8", !isVisible && "translate-x-[200%]")}>
        <div
          id={terminalHostId(session.id)}
          data-terminal-host
          className="h-full w-full"
          onClick={props.onActivate}
          onContextMenu={(event) => {
            event.preventDefault();
            props.onContextMenu(event.clientX, event.clientY);
          }}
        />
      </div>

      <div
        className={cn(
          "absolute top-1.5 right-2 z-10 flex max-w-[calc(100%-1rem)] items-center gap-1.5 rounded-full border border-white/10 py-0.5 pr-1 pl-2.5 shadow backdrop-blur-sm",
          PILL_CLASSES,
        )}
        onClick={(event) => event.stopPropagation()}
      >
        <span
          className={cn("size-1.5 shrink-0 rounded-full", isRunning ? "animate-pulse bg-emerald-400" : "bg-neutral-500")}
        />
        <span className="max-w-[150px] min-w-0 truncate text-[11px]">{session.title}</span>
        <span className="h-3 w-px bg-white/20" />
        {props.canRestore && (
          <PillButton
            title="Restore previous scrollback and resume session"
            onClick={props.onRestore}
            className="flex items-center gap-1 px-1.5 text-[11px]"
          >
            <RotateCcw size={12} />
            Restore
          </PillButton>
        )}
        {props.isMultiSource && (
          <PillButton title="Change source path" onClick={props.onChangeSourcePath}>
            <Folder size={12} />
          </PillButton>
        )}
        <PillButton title={isFullscreen ? "Exit fullscreen" : "Fullscreen"} onClick={props.onToggleFullscreen}>
          {isFullscreen ? <Minimize2 size={12} /> : <Maximize2 size={12} />}
        </PillButton>
        <PillButton title="Close session" onClick={props.onClose}>
          <X size={12} />
        </PillButton>
      </div>

      {/* Under the pill, whose Close button still ends the session. */}
      {props.startError && !isLoading && (
        <div
          role="alert"
          className={cn("absolute inset-0 z-[5] flex items-center justify-center p-6 text-center text-sm", LOADING_VEIL_CLASSES)}
        >
          The terminal&apos;s shell could not start: {props.startError}
        </div>
      )}

      {isLoading && (
        <div className={cn("absolute inset-0 z-20 flex flex-col items-center justify-center gap-3", LOADING_VEIL_CLASSES)}>
          <div className="size-6 animate-spin rounded-full border-2 border-white/30 border-t-white" />
          <span className="text-xs">Loading terminal...</span>
        </div>
      )}
    </div>
  );
}
