import type { Workspace } from "@/lib/documents/workspaces";

export interface BranchLabelContext {
  /** Branches already answered for workspaces with a path, by workspace id. */
  labels: ReadonlyMap<string, string>;
  activeWorkspaceId: string | null;
  /** The branch of the active root from the last tree load. */
  sourceBranch: string | null;
}

/**
 * The label beside a workspace: its answered branch, "..." until one arrives; a workspace without a path
 * shows "multi", or while it is active the branch of the folder its focused terminal works in.
 */
export function branchLabel(workspace: Pick<Workspace, "id" | "path">, context: BranchLabelContext): string {
  if (workspace.path) return context.labels.get(workspace.id) ?? "...";
  if (workspace.id === context.activeWorkspaceId) return context.sourceBranch ?? "multi";
  return "multi";
}
