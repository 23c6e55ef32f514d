import { z } from "zod";
import { nextWorkspaceColor } from "@/lib/workspace-colors";
import { optional, readActiveId, readListDocument, withDefault, type DocumentReading } from "./reading";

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

// What the sidebar and the terminals need of a stored workspace; its times are shown nowhere.
const storedWorkspace = z
  .object({
    id: z.string(),
    name: z.string(),
    path: optional(z.string()),
    multiSource: withDefault(z.boolean(), false),
    color: optional(z.string()),
    openspecInitRequested: withDefault(z.boolean(), false),
    createdAt: optional(z.string()),
    updatedAt: optional(z.string()),
  })
  .passthrough();

/** Reads workspaces.json. Throws on a document that cannot be read at all. */
export function readWorkspacesDocument(text: string): DocumentReading<WorkspacesDocument> {
  return readListDocument(text, "workspaces", storedWorkspace, (entries, document) => ({
    // Workspaces stored without a colour take the page's rotation, in list order.
    workspaces: entries.map((workspace) => ({ ...workspace, color: workspace.color ?? nextWorkspaceColor() })) as Workspace[],
    activeWorkspaceId: readActiveId(document, "activeWorkspaceId"),
  }));
}

export function workspacesDocumentText({ workspaces, activeWorkspaceId }: WorkspacesDocument): string {
  return JSON.stringify({ workspaces, activeWorkspaceId });
}
