"use client";

import { useState } from "react";
import { cn } from "@/lib/cn";
import { toneText } from "@/lib/theme/tones";
import { workspaceColors } from "@/lib/workspace-colors";
import { WorkspaceDialog } from "./workspace-dialog";
import type { WorkspaceInput } from "./workspace-form-schema";

export interface NewWorkspaceDialogProps {
  onClose: () => void;
  /** The input and, again as its own argument, whether OpenSpec's initialisation was asked for. */
  onSubmit: (input: WorkspaceInput, initOpenspec: boolean) => void;
  openspecInstalled: boolean;
  onShowOpenspecInstall: () => void;
}

const start = { name: "", path: "", multiSource: false, color: workspaceColors[0] };

export function NewWorkspaceDialog({
  onClose,
  onSubmit,
  openspecInstalled,
  onShowOpenspecInstall,
}: NewWorkspaceDialogProps) {
  const [initOpenspec, setInitOpenspec] = useState(false);

  return (
    <WorkspaceDialog
      title="New Workspace"
      submitLabel="Create"
      start={start}
      focusNameOnOpen
      onClose={onClose}
      onSubmit={(input) => onSubmit({ ...input, openspecInitRequested: initOpenspec }, initOpenspec)}
    >
      <div className="flex items-center gap-2 border-t pt-4 text-sm">
        <label className={cn("flex items-center gap-2", !openspecInstalled && "opacity-50")}>
          <input
            type="checkbox"
            checked={initOpenspec}
            disabled={!openspecInstalled}
            onChange={(event) => setInitOpenspec(event.target.checked)}
            className="size-3.5 accent-blue-600"
          />
          Initialize OpenSpec
        </label>
        {openspecInstalled ? (
          <span className="text-xs text-muted-foreground">Run openspec init in project</span>
        ) : (
          <button type="button" onClick={onShowOpenspecInstall} className={cn("text-xs hover:underline", toneText.blue)}>
            (not installed - install)
          </button>
        )}
      </div>
    </WorkspaceDialog>
  );
}
