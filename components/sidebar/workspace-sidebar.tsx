"use client";

import { useState } from "react";
import { ConfirmDialog } from "@/components/frame/confirm-dialog";
import { OpenSpecDialog } from "@/components/proposal-tool/proposal-tool-dialog";
import { EditWorkspaceDialog } from "@/components/workspaces/edit-workspace-dialog";
import { NewWorkspaceDialog } from "@/components/workspaces/new-workspace-dialog";
import { useActiveRootPath } from "@/hooks/use-sessions";
import { useWorkspaces } from "@/hooks/use-workspaces";
import { SectionHandle } from "./section-handle";
import { SourceSection } from "./source-section";
import { useBranchLabels } from "./use-branch-labels";
import { useOpenSpecCheck } from "./use-proposal-tool-check";
import { useSectionSplit } from "./use-section-split";
import { useSourceTree } from "./use-source-tree";
import { useStagedStart } from "./use-staged-start";
import { useWorkspaceFlows } from "./use-workspace-flows";
import { WorkspacesSection } from "./workspaces-section";

interface WorkspaceSidebarProps {
  /** False while the user has hidden the sidebar: it stays mounted and pauses its background work. */
  enabled?: boolean;
}

/** The workspace list above the source tree of the active workspace, split by a handle the user drags. */
export function WorkspaceSidebar({ enabled = true }: WorkspaceSidebarProps) {
  const { isListReady, isSourceReady } = useStagedStart(enabled);
  const { workspaces, activeWorkspaceId, setActiveWorkspace } = useWorkspaces();
  const { rootPath, isMultiSource } = useActiveRootPath();
  const openspecInstalled = useOpenSpecCheck(isListReady);
  const labels = useBranchLabels(isListReady, workspaces, activeWorkspaceId);
  const source = useSourceTree(isSourceReady, rootPath);
  const split = useSectionSplit();
  const flows = useWorkspaceFlows();
  const [isOpenSpecOpen, setOpenSpecOpen] = useState(false);
  const { editingId } = flows;

  return (
    <div ref={split.sidebarRef} className="flex h-full flex-col border-r bg-background">
      <WorkspacesSection
        percent={split.percent}
        isListReady={isListReady}
        workspaces={workspaces}
        labels={{ labels, activeWorkspaceId, sourceBranch: source.sourceBranch }}
        onChoose={setActiveWorkspace}
        onCreate={flows.openNew}
        onEdit={flows.openEdit}
        onDelete={flows.remove}
      />
      <SectionHandle onMouseDown={split.startDrag} />
      <SourceSection rootPath={rootPath} isMultiSource={isMultiSource} isSourceReady={isSourceReady} source={source} />

      {flows.isNewOpen && (
        <NewWorkspaceDialog
          onClose={flows.closeNew}
          onSubmit={flows.create}
          openspecInstalled={openspecInstalled ?? false}
          onShowOpenspecInstall={() => setOpenSpecOpen(true)}
        />
      )}
      {editingId !== null && (
        <EditWorkspaceDialog
          key={editingId}
          workspaceId={editingId}
          onClose={flows.closeEdit}
          onSubmit={(input) => flows.edit(editingId, input)}
        />
      )}
      {isOpenSpecOpen && <OpenSpecDialog isOpen onClose={() => setOpenSpecOpen(false)} />}
      {flows.confirmation && <ConfirmDialog confirmation={flows.confirmation} onCancel={flows.cancelConfirmation} />}
    </div>
  );
}
