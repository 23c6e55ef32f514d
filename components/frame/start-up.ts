import { invokeCommand } from "@/lib/commands";
import { pathJoin } from "@/lib/paths";
import type { Workspace } from "@/lib/documents/workspaces";
import { useActivityStore } from "@/stores/activity-store";
import { useHistoryStore } from "@/stores/history-store";
import { useSessionStore } from "@/stores/session-store";
import { useSettingsStore } from "@/stores/settings-store";
import { useWorkspaceStore } from "@/stores/workspace-store";

const OPENSPEC_INIT_COMMAND = "openspec init";

/** Reads the five documents into their stores. Never rejects: a store that cannot read keeps its defaults. */
export async function hydrateStores(): Promise<void> {
  await Promise.all([
    useWorkspaceStore.getState().hydrate(),
    useSessionStore.getState().hydrate(),
    useHistoryStore.getState().hydrate(),
    useSettingsStore.getState().hydrate(),
    useActivityStore.getState().hydrate(),
  ]);
}

// Queues "openspec init" in the workspace's first terminal session, or in a new one; the terminal grid types
// it once it starts the terminal.
async function queueOpenspecInit(workspace: Workspace & { path: string }): Promise<void> {
  const exists = await invokeCommand<boolean>("dir_exists", { path: pathJoin(workspace.path, "openspec") });
  if (exists === true) return;
  console.log("[DEBUG] auto-init openspec for workspace:", workspace.name, "at", workspace.path);
  const sessions = useSessionStore.getState();
  const first = sessions.sessions.find((session) => session.workspaceId === workspace.id);
  if (first) {
    sessions.setSessionInitCommand(first.id, OPENSPEC_INIT_COMMAND);
    sessions.setActiveSession(first.id);
  } else {
    sessions.addSession(workspace.id, workspace.path, OPENSPEC_INIT_COMMAND);
  }
}

/**
 * For each workspace that asked for OpenSpec and whose project has no openspec folder yet, one after
 * another. The request flag stays set, so the check runs at every start until the folder exists.
 */
export async function queueOpenspecInits(): Promise<void> {
  for (const workspace of useWorkspaceStore.getState().workspaces) {
    if (!workspace.openspecInitRequested || !workspace.path) continue;
    try {
      await queueOpenspecInit({ ...workspace, path: workspace.path });
    } catch (error) {
      console.warn("[DEBUG] failed to check openspec status for", workspace.name, error);
    }
  }
}

/** What the main page waits for before it shows the frame. */
export async function runStartUp(): Promise<void> {
  await hydrateStores();
  await queueOpenspecInits();
}
