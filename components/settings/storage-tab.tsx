"use client";

import { useState } from "react";
import { ConfirmDialog, itsTerminals, type Confirmation } from "@/components/frame/confirm-dialog";
import type { PlatformInfo } from "@/lib/command-schemas";
import type { StorageType } from "@/lib/commands";
import { reloadPage } from "@/lib/reload-page";
import { solidFill } from "@/lib/theme/tones";
import { resumeSaves, suspendSaves } from "@/stores/persistence";
import { useSessionStore } from "@/stores/session-store";
import { StorageRow } from "./storage-row";
import { storageFigure } from "./storage-figures";
import type { StorageStatsState } from "./use-storage-stats";

type StorageTabProps = Omit<StorageStatsState, "fetchStats"> & { platformInfo: PlatformInfo | null };

// A deletion that fails shows no message: its button becomes usable again.
function runClear(type: StorageType, clear: () => Promise<void>) {
  clear().catch((error: unknown) => console.error(`Failed to clear ${type}:`, error));
}

// What Clear All Data removes, and the terminals its reload ends.
function clearAllQuestion(terminals: number): string {
  const ending = terminals === 0 ? "" : `, which ends ${itsTerminals(terminals)}`;
  return (
    "Delete every workspace, terminal session, history entry, activity item and setting, the access token " +
    `included? The app then reloads${ending}.`
  );
}

export function StorageTab({ stats, isClearing, platformInfo, ...clear }: StorageTabProps) {
  const [confirmation, setConfirmation] = useState<Confirmation | null>(null);
  const rows = [
    { type: "workspaces", label: "Workspaces", size: stats?.workspaces_size, onClear: clear.clearWorkspaces },
    { type: "terminals", label: "Terminals", size: stats?.terminals_size, onClear: clear.clearTerminals },
    { type: "history", label: "History", size: stats?.history_size, onClear: clear.clearHistory },
    { type: "settings", label: "Settings", size: stats?.settings_size, onClear: clear.clearSettings },
  ] as const;

  // Every store stops saving first, so nothing written while the documents are deleted, or by a screen
  // going away before the reload, brings one back. The reload then starts every store from empty storage.
  const clearAllAndReload = async () => {
    suspendSaves();
    try {
      await clear.clearAll();
    } catch (error) {
      resumeSaves();
      console.error("Failed to clear all data:", error);
      return;
    }
    reloadPage();
  };
  const askClearAll = () =>
    setConfirmation({
      title: "Clear all data",
      message: clearAllQuestion(useSessionStore.getState().sessions.length),
      confirmLabel: "Clear All Data",
      confirm: () => {
        setConfirmation(null);
        void clearAllAndReload();
      },
    });

  return (
    <div className="space-y-4">
      <p className="text-xs break-all text-muted-foreground">
        Data: {platformInfo ? platformInfo.appDataDir : "Loading data location..."}
      </p>
      {rows.map((row) => (
        <StorageRow
          key={row.type}
          label={row.label}
          sizeKB={row.size ?? 0}
          isClearing={isClearing === row.type}
          onClear={() => runClear(row.type, row.onClear)}
        />
      ))}
      <div className="flex items-center justify-between border-t pt-3 text-sm">
        <span>Total</span>
        <span className="font-mono">{stats ? storageFigure(stats.total_size) : "—"}</span>
      </div>
      <button
        type="button"
        onClick={askClearAll}
        disabled={isClearing !== null}
        className={`w-full rounded px-3 py-2 text-sm font-medium disabled:opacity-50 ${solidFill.red}`}
      >
        {isClearing === "all" ? "Clearing..." : "Clear All Data"}
      </button>
      {confirmation && <ConfirmDialog confirmation={confirmation} onCancel={() => setConfirmation(null)} />}
    </div>
  );
}
