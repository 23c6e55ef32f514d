"use client";

import { useState } from "react";
import { workspaceColors } from "@/lib/workspace-colors";
import { useWorkspaceStore } from "@/stores/workspace-store";
import { WorkspaceDialog, type WorkspaceDialogStart } from "./workspace-dialog";
import type { WorkspaceInput } from "./workspace-form-schema";

export interface EditWorkspaceDialogProps {
  workspaceId: string;
  onClose: () => void;
  onSubmit: (input: WorkspaceInput) => void;
}

// Read once when the dialog opens: later changes of the store do not reach an open dialog. A workspace that
// is gone starts from the New dialog's values.
function startOf(workspaceId: string): WorkspaceDialogStart {
  const workspace = useWorkspaceStore.getState().workspaces.find((candidate) => candidate.id === workspaceId);
  return {
    name: workspace?.name ?? "",
    path: workspace?.path ?? "",
    multiSource: workspace?.multiSource ?? false,
    color: workspace?.color ?? workspaceColors[0],
  };
}

export function EditWorkspaceDialog({ workspaceId, onClose, onSubmit }: EditWorkspaceDialogProps) {
  const [start] = useState(() => startOf(workspaceId));
  return (
    <WorkspaceDialog
      title="Edit Workspace"
      submitLabel="Update"
      start={start}
      focusNameOnOpen={false}
      onClose={onClose}
      onSubmit={onSubmit}
    />
  );
}
