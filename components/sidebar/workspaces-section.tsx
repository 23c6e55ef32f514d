"use client";

import { Plus } from "lucide-react";
import { useState } from "react";
import { WorkspaceListSkeleton } from "@/components/frame/skeletons";
import { cn } from "@/lib/cn";
import type { Workspace } from "@/lib/documents/workspaces";
import { toneText } from "@/lib/theme/tones";
import { branchLabel, type BranchLabelContext } from "./branch-label";
import { WorkspaceRow } from "./workspace-row";

interface WorkspacesSectionProps {
  percent: number;
  isListReady: boolean;
  workspaces: readonly Workspace[];
  labels: BranchLabelContext;
  onChoose: (id: string) => void;
  onCreate: () => void;
  onEdit: (id: string) => void;
  onDelete: (id: string) => void;
}

/** The workspace list under its header; at most one row's menu is open. */
export function WorkspacesSection(props: WorkspacesSectionProps) {
  const { workspaces, labels } = props;
  const [menuWorkspaceId, setMenuWorkspaceId] = useState<string | null>(null);
  const closingMenu = (action: (id: string) => void) => (id: string) => {
    setMenuWorkspaceId(null);
    action(id);
  };
  const edit = closingMenu(props.onEdit);
  const remove = closingMenu(props.onDelete);

  return (
    <section
      aria-label="Workspaces"
      className="flex min-h-[120px] shrink-0 flex-col overflow-hidden"
      style={{ flexBasis: `${props.percent}%` }}
    >
      <div className="flex h-9 shrink-0 items-center justify-between px-3">
        <h2 className="text-xs font-semibold tracking-wider text-muted-foreground uppercase">Workspaces</h2>
        <button
          type="button"
          title="New Workspace"
          aria-label="New Workspace"
          onClick={props.onCreate}
          className="flex size-6 items-center justify-center rounded text-muted-foreground hover:bg-accent hover:text-foreground"
        >
          <Plus size={14} />
        </button>
      </div>
      <div className="min-h-0 flex-1 overflow-y-auto">
        {!props.isListReady ? (
          <WorkspaceListSkeleton />
        ) : workspaces.length === 0 ? (
          <div className="flex flex-col items-center gap-2 px-3 py-6 text-xs text-muted-foreground">
            <p>No workspaces</p>
            <button type="button" onClick={props.onCreate} className={cn("hover:underline", toneText.blue)}>
              Create one
            </button>
          </div>
        ) : (
          workspaces.map((workspace) => (
            <WorkspaceRow
              key={workspace.id}
              workspace={workspace}
              isActive={workspace.id === labels.activeWorkspaceId}
              branchLabel={branchLabel(workspace, labels)}
              isMenuOpen={workspace.id === menuWorkspaceId}
              onChoose={() => props.onChoose(workspace.id)}
              onToggleMenu={() => setMenuWorkspaceId((open) => (open === workspace.id ? null : workspace.id))}
              onEdit={() => edit(workspace.id)}
              onDelete={() => remove(workspace.id)}
            />
          ))
        )}
      </div>
    </section>
  );
}
