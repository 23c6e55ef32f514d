"use client";

import { Activity, ArrowLeft, FileText, Settings, Trash2 } from "lucide-react";
import { useCallback, useRef, useState } from "react";
import { useOutsidePress } from "@/hooks/use-outside-press";
import { cn } from "@/lib/cn";
import type { ActivityItem } from "@/lib/documents/activity";
import { toneText } from "@/lib/theme/tones";
import { useActivityStore } from "@/stores/activity-store";
import { findSession, useSessionStore } from "@/stores/session-store";
import { useWorkspaceStore } from "@/stores/workspace-store";
import { ActivitySettingsView } from "./activity-settings";
import { itemSubLine, itemTitle } from "./activity-text";

/**
 * Takes the user to what the item is about: its workspace, its terminal and, for a file, the file in the review
 * drawer. An item whose workspace has gone changes neither the workspace on screen nor the drawer.
 */
function followItem(item: ActivityItem): void {
  const activity = useActivityStore.getState();
  activity.markRead(item.id);
  activity.acknowledgeRunCompletion();
  const workspaces = useWorkspaceStore.getState();
  const workspaceExists = workspaces.workspaces.some((workspace) => workspace.id === item.workspaceId);
  if (workspaceExists) workspaces.setActiveWorkspace(item.workspaceId);
  if (item.sessionId && findSession(item.sessionId)) useSessionStore.getState().setActiveSession(item.sessionId);
  if (workspaceExists && item.rootPath && item.relativePath) {
    const { workspaceId, sessionId, rootPath, relativePath } = item;
    activity.requestFileNavigation({ workspaceId, sessionId, rootPath, relativePath });
  }
}

function ItemIcon({ item }: { item: ActivityItem }) {
  if (item.kind === "terminal-completed")
    return (
      <span className="flex size-4 shrink-0 items-center justify-center">
        <span
          data-testid="completion-dot"
          className={cn("size-2 rounded-full", item.exitCode === 0 ? "bg-sky-400" : "bg-red-500")}
        />
      </span>
    );
  return (
    <FileText size={16} className={cn("shrink-0", item.kind === "file-generated" ? toneText.amber : toneText.sky)} />
  );
}

function ItemRow({ item, now, onFollow }: { item: ActivityItem; now: number; onFollow(): void }) {
  const title = itemTitle(item);
  return (
    <button
      type="button"
      onClick={onFollow}
      className="flex w-full items-center gap-3 rounded-md px-3 py-2 text-left hover:bg-accent"
    >
      <ItemIcon item={item} />
      <span className="flex min-w-0 flex-1 flex-col">
        <span className="truncate text-sm">
          {title.text}
          {title.fileName !== undefined && <span className={toneText.sky}> {title.fileName}</span>}
        </span>
        <span className="truncate text-xs text-muted-foreground">{itemSubLine(item, now)}</span>
      </span>
      {!item.read && <span aria-label="Unread" className="size-2 shrink-0 rounded-full bg-amber-400" />}
    </button>
  );
}

function ItemList({ items, onFollow }: { items: ActivityItem[]; onFollow(item: ActivityItem): void }) {
  if (items.length === 0)
    return <p className="px-3 py-8 text-center text-sm text-muted-foreground">No AI activity yet.</p>;
  // Ages are worked out as the list is drawn; nothing ticks to refresh them.
  const now = Date.now();
  return (
    <div className="flex max-h-[420px] flex-col gap-0.5 overflow-y-auto p-1.5">
      {items.map((item) => (
        <ItemRow key={item.id} item={item} now={now} onFollow={() => onFollow(item)} />
      ))}
    </div>
  );
}

const badge = "rounded-full bg-amber-500 px-1.5 text-[10px] leading-4 font-semibold text-black";

/** The header's Activity button and its "AI Activity" panel: what agent runs did, newest first. */
export function ActivityFeed() {
  const items = useActivityStore((state) => state.items);
  const clearAll = useActivityStore((state) => state.clearAll);
  const [open, setOpen] = useState(false);
  const [settingsView, setSettingsView] = useState(false);
  const root = useRef<HTMLDivElement>(null);

  const unread = items.filter((item) => item.read === false).length;

  const close = useCallback(() => {
    setOpen(false);
    setSettingsView(false);
  }, []);
  useOutsidePress(root, open, close);

  const toggle = () => {
    if (open) return close();
    setOpen(true);
    const activity = useActivityStore.getState();
    if (activity.settings.markReadOnOpen) activity.markAllRead();
  };

  const follow = (item: ActivityItem) => {
    followItem(item);
    close();
  };

  return (
    <div ref={root} className="relative">
      <button
        type="button"
        title="AI Activity"
        aria-label="AI Activity"
        aria-expanded={open}
        onClick={toggle}
        className={cn(
          "flex h-7 items-center gap-1.5 rounded px-2 text-xs text-muted-foreground transition-colors hover:bg-accent hover:text-foreground",
          open && "bg-accent text-accent-foreground",
        )}
      >
        <Activity size={16} />
        Activity
        {unread > 0 && <span className={badge}>{unread}</span>}
      </button>
      {open && (
        <div
          role="dialog"
          aria-label={settingsView ? "Activity Settings" : "AI Activity"}
          className="absolute top-full right-0 z-[450] mt-1 flex flex-col rounded-lg border bg-popover text-popover-foreground shadow-xl"
          style={{ width: "min(540px, calc(100vw - 32px))" }}
        >
          <div className="flex items-center gap-2 border-b px-3 py-2">
            {settingsView && (
              <button
                type="button"
                aria-label="Back to activity"
                onClick={() => setSettingsView(false)}
                className="rounded p-1 text-muted-foreground hover:bg-accent hover:text-foreground"
              >
                <ArrowLeft size={14} />
              </button>
            )}
            <span className="flex-1 text-sm font-semibold">{settingsView ? "Activity Settings" : "AI Activity"}</span>
            {!settingsView && unread > 0 && <span className={badge}>{unread} new</span>}
            {!settingsView && (
              <button
                type="button"
                onClick={clearAll}
                className="flex items-center gap-1 rounded px-1.5 py-1 text-xs text-muted-foreground hover:bg-accent hover:text-foreground"
              >
                <Trash2 size={12} />
                Clear all
              </button>
            )}
          </div>
          {settingsView ? <ActivitySettingsView /> : <ItemList items={items} onFollow={follow} />}
          <button
            type="button"
            onClick={() => setSettingsView((shown) => !shown)}
            className="flex w-full items-center justify-center gap-1.5 border-t px-3 py-2 text-xs text-muted-foreground hover:bg-accent hover:text-foreground"
          >
            <Settings size={12} />
            {settingsView ? "Back to activity" : "Settings"}
          </button>
        </div>
      )}
    </div>
  );
}
