"use client";

import { useCallback, useState } from "react";
import type { StorageStats } from "@/lib/command-schemas";
import { clearStorage, getStorageStats, type StorageType } from "@/lib/commands";

/** The Storage tab's figures and deletions. A failed deletion rejects and reads no new figures. */
export function useStorageStats() {
  const [stats, setStats] = useState<StorageStats | null>(null);
  const [isClearing, setIsClearing] = useState<StorageType | null>(null);

  // Figures that cannot be read leave the last ones on screen.
  const fetchStats = useCallback(async () => {
    try {
      setStats(await getStorageStats());
    } catch {
      // Keep what is shown.
    }
  }, []);

  // One type at a time is marked as clearing: a later deletion takes the mark over, and whichever
  // deletion ends first removes it.
  const clear = useCallback(
    async (type: StorageType) => {
      setIsClearing(type);
      try {
        await clearStorage(type);
        await fetchStats();
      } finally {
        setIsClearing(null);
      }
    },
    [fetchStats],
  );

  return {
    stats,
    isClearing,
    fetchStats,
    clearWorkspaces: useCallback(() => clear("workspaces"), [clear]),
    clearTerminals: useCallback(() => clear("terminals"), [clear]),
    clearHistory: useCallback(() => clear("history"), [clear]),
    clearSettings: useCallback(() => clear("settings"), [clear]),
    clearAll: useCallback(() => clear("all"), [clear]),
  };
}

export type StorageStatsState = ReturnType<typeof useStorageStats>;
