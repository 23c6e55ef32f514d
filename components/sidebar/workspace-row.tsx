"use client";

import { Ellipsis } from "lucide-react";
import { useId, useRef } from "react";
import { cn } from "@/lib/cn";
import type { Workspace } from "@/lib/documents/workspaces";
import { WorkspaceMenu } from "./workspace-menu";

interface WorkspaceRowProps {
  workspace: Workspace;
  isActive: boolean;
  branchLabel: string;
  isMenuOpen: boolean;
  onChoose: () => void;
  onToggleMenu: () => void;
  onEdit: () => void;
  onDelete: () => void;
}

/** One workspace: its colour, name and branch, and its action menu. The row itself takes no focus. */
export function WorkspaceRow(props: WorkspaceRowProps) {
  const { workspace, isActive, branchLabel, isMenuOpen } = props;
  const menuButton = useRef<HTMLButtonElement>(null);
  const menuButtonId = useId();
  return (
    <div
      data-workspace-id={workspace.id}
      onClick={props.onChoose}
      className={cn(
        "group flex h-10 cursor-pointer items-center gap-2 border-l-2 border-transparent pr-1 pl-2.5 font-mono text-sm",
        isActive ? "bg-accent" : "hover:bg-accent/50",
      )}
      style={isActive ? { borderLeftColor: workspace.color } : undefined}
    >
      <span className="size-2 shrink-0 rounded-full" style={{ backgroundColor: workspace.color }} />
      <span
        title={workspace.path ?? workspace.name}
        className={cn("min-w-0 flex-1 truncate font-bold", isActive ? "text-foreground" : "text-muted-foreground")}
      >
        {workspace.name}
      </span>
      <span title={branchLabel} className="max-w-14 shrink-0 truncate text-xs text-muted-foreground">
        {branchLabel}
      </span>
      <span className="size-1.5 shrink-0 rounded-full bg-blue-500" />
      <button
        ref={menuButton}
        id={menuButtonId}
        type="button"
        aria-label="Workspace menu"
        aria-haspopup="menu"
        aria-expanded={isMenuOpen}
        onClick={(event) => {
          // The button's click does not choose the workspace.
          event.stopPropagation();
          props.onToggleMenu();
        }}
        className={cn(
          "flex size-6 shrink-0 items-center justify-center rounded text-muted-foreground opacity-0 group-hover:opacity-100 hover:bg-accent hover:text-foreground focus-visible:opacity-100",
          isMenuOpen && "opacity-100",
        )}
      >
        <Ellipsis size={14} />
      </button>
      {isMenuOpen && (
        <WorkspaceMenu anchorRef={menuButton} anchorId={menuButtonId} onEdit={props.onEdit} onDelete={props.onDelete} />
      )}
    </div>
  );
}
