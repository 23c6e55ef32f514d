import { nextWorkspaceColor } from "@/lib/workspace-colors";
import { field, isJsonObject, parseDocument, readActiveId, readList } from "./reading";

export interface Workspace {
  id: string;
  name: string;
  path?: string;
  multiSource: boolean;
  color: string;
  openspecInitRequested: boolean;
  createdAt: string;
  updatedAt: string;
}

export interface WorkspacesDocument {
  workspaces: Workspace[];
  activeWorkspaceId: string | null;
}

/** Reads workspaces.json; null for a document never written. Throws on a document that cannot be read. */
export function readWorkspacesDocument(text: string): WorkspacesDocument | null {
  const value = parseDocument(text);
  if (value === null) return null;
  // Workspaces stored without a colour take the page's rotation, in list order.
  const workspaces = readList<Workspace>(value, "workspaces").map((workspace) =>
    isJsonObject(workspace) && field(workspace, "color") == null
      ? { ...workspace, color: nextWorkspaceColor() }
      : workspace,
  );
  return { workspaces, activeWorkspaceId: readActiveId(value, "activeWorkspaceId") };
}

export function workspacesDocumentText({ workspaces, activeWorkspaceId }: WorkspacesDocument): string {
  return JSON.stringify({ workspaces, activeWorkspaceId });
}
