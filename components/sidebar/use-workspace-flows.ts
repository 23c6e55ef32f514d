"use client";

import { useState } from "react";
import { itsTerminals, type Confirmation } from "@/components/frame/confirm-dialog";
import type { WorkspaceInput } from "@/components/workspaces/workspace-form-schema";
import { useSessionActions } from "@/hooks/use-sessions";
import { useWorkspaces } from "@/hooks/use-workspaces";
import { invokeCommand } from "@/lib/commands";
import type { Workspace } from "@/lib/documents/workspaces";
import { pathJoin } from "@/lib/paths";
import { useSessionStore } from "@/stores/session-store";

// Every session of a workspace runs a terminal, in every workspace, shown or not.
const terminalCount = (workspaceId: string) => useSessionStore.getState().getSessionsByWorkspace(workspaceId).length;

/**
 * Creating, editing and deleting workspaces, with the dialogs that ask for them: at most one of the New and
 * Edit dialogs is open. A change that would end a workspace's running terminals asks first.
 */
export function useWorkspaceFlows() {
  const { workspaces, createWorkspace, updateWorkspace, deleteWorkspace } = useWorkspaces();
  const { addSession, clearSessionsByWorkspace } = useSessionActions();
  const [isNewOpen, setNewOpen] = useState(false);
  const [editingId, setEditingId] = useState<string | null>(null);
  const [confirmation, setConfirmation] = useState<Confirmation | null>(null);
  const nameOf = (workspaceId: string) => workspaces.find((workspace) => workspace.id === workspaceId)?.name ?? "";
  // Runs `action` at once when the workspace runs no terminal, else once the user agrees.
  const askIfRunning = (workspaceId: string, question: Omit<Confirmation, "confirm">, action: () => void) => {
    if (terminalCount(workspaceId) === 0) return action();
    setConfirmation({
      ...question,
      confirm: () => {
        setConfirmation(null);
        action();
      },
    });
  };

  // A project without an `openspec` folder gets a terminal that runs the initialisation once it starts; a
  // failed check queues nothing and leaves the workspace as created.
  const queueOpenspecInit = async (workspaceId: string, path: string) => {
    const target = pathJoin(path, "openspec");
    console.log("[DEBUG] checking openspec at:", target);
    let exists: unknown;
    try {
      exists = await invokeCommand("dir_exists", { path: target });
    } catch (error) {
      console.error("Failed to check for an openspec folder:", error);
      return;
    }
    console.log("[DEBUG] openspec exists:", exists);
    if (exists !== false) return;
    console.log("[DEBUG] creating init terminal for workspace:", workspaceId, "path:", path);
    addSession(workspaceId, path, "openspec init");
  };

  const create = (input: WorkspaceInput, initOpenspec: boolean) => {
    console.log("[DEBUG] onSubmit called, initOpenspec:", initOpenspec, "input.path:", input.path);
    const workspace = createWorkspace(input);
    setNewOpen(false);
    if (initOpenspec && input.path) void queueOpenspecInit(workspace.id, input.path);
    else console.log("[DEBUG] initOpenspec or input.path was falsy, skipping");
  };

  // Changing the sources mode ends the workspace's terminals: their folders belong to the old mode. A
  // workspace that becomes multi-source drops its path. While the question is asked the Edit dialog stays
  // open beneath it, so Cancel leads back to what was typed.
  const edit = (workspaceId: string, input: WorkspaceInput) => {
    const wasMultiSource = workspaces.find((workspace) => workspace.id === workspaceId)?.multiSource ?? false;
    const save = (changes: Partial<Workspace>) => {
      updateWorkspace(workspaceId, changes);
      setEditingId(null);
    };
    if (wasMultiSource === input.multiSource) return save(input);
    const mode = input.multiSource ? "multiple sources" : "a single source";
    askIfRunning(
      workspaceId,
      {
        title: "Change sources",
        message: `Switch workspace ${nameOf(workspaceId)} to ${mode} and end ${itsTerminals(terminalCount(workspaceId))}?`,
        confirmLabel: "Update",
      },
      () => {
        clearSessionsByWorkspace(workspaceId);
        save(input.multiSource ? { ...input, path: undefined } : input);
      },
    );
  };

  // The workspace's terminal sessions go with it, and the terminal grid closes the terminals of sessions that
  // leave the store: kept, they would run on hidden and come back at every start with no way left to reach or
  // close them.
  const remove = (workspaceId: string) =>
    askIfRunning(
      workspaceId,
      {
        title: "Delete workspace",
        message: `Delete workspace ${nameOf(workspaceId)} and end ${itsTerminals(terminalCount(workspaceId))}?`,
        confirmLabel: "Delete",
      },
      () => {
        clearSessionsByWorkspace(workspaceId);
        deleteWorkspace(workspaceId);
      },
    );

  return {
    isNewOpen,
    openNew: () => setNewOpen(true),
    closeNew: () => setNewOpen(false),
    editingId,
    openEdit: setEditingId,
    closeEdit: () => setEditingId(null),
    create,
    edit,
    remove,
    confirmation,
    cancelConfirmation: () => setConfirmation(null),
  };
}
