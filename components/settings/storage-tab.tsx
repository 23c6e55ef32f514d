"use client";

import type { PlatformInfo } from "@/lib/command-schemas";
import type { StorageType } from "@/lib/commands";
import { reloadPage } from "@/lib/reload-page";
import { resumeSaves, suspendSaves } from "@/stores/persistence";
import { StorageRow } from "./storage-row";
import { storageFigure } from "./storage-figures";
import type { StorageStatsState } from "./use-storage-stats";

type StorageTabProps = Omit<StorageStatsState, "fetchStats"> & { platformInfo: PlatformInfo | null };

// A deletion that fails shows no message: its button becomes usable again.
function runClear(type: StorageType, clear: () => Promise<void>) {
  clear().catch((error: unknown) => console.error(`Failed to clear ${type}:`, error));
}

export function StorageTab({ stats, isClearing, platformInfo, ...clear }: StorageTabProps) {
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
        onClick={() => void clearAllAndReload()}
        disabled={isClearing !== null}
        className="w-full rounded bg-red-600 px-3 py-2 text-sm font-medium text-white hover:bg-red-700 disabled:opacity-50"
      >
        {isClearing === "all" ? "Clearing..." : "Clear All Data"}
      </button>
    </div>
  );
}
