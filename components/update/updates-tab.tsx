"use client";

import { TokenField } from "./token-field";
import { cn } from "@/lib/cn";
import { solidFill, toneChip } from "@/lib/theme/tones";
import type { UpdateStatus } from "./use-updater";

export interface UpdatesTabProps {
  status: UpdateStatus;
  message: string | null;
  error: string | null;
  isSupported: boolean;
  onCheckForUpdates?: () => void;
}

/** The settings dialog's Updates tab: the release-feed token and a check on request. */
export function UpdatesTab({ status, message, error, isSupported, onCheckForUpdates }: UpdatesTabProps) {
  const isChecking = status === "checking";
  return (
    <div className="space-y-4">
      <div>
        <h3 className="text-sm font-medium">App updates</h3>
        <p className="text-xs text-muted-foreground">Kestrow checks GitHub Releases for signed desktop updates.</p>
      </div>
      <TokenField />
      {!isSupported && (
        <p className={cn("rounded border p-2 text-sm", toneChip.yellow)}>
          Updates are only available in the installed desktop app.
        </p>
      )}
      {message && <p className="rounded border bg-muted/40 p-2 text-sm">{message}</p>}
      {error && <p className={cn("rounded border p-2 text-sm break-words", toneChip.red)}>{error}</p>}
      <button
        type="button"
        onClick={onCheckForUpdates}
        disabled={isChecking || !onCheckForUpdates}
        className={cn("w-full rounded px-3 py-2 text-sm disabled:opacity-60", solidFill.blue)}
      >
        {isChecking ? "Checking..." : "Check for updates"}
      </button>
    </div>
  );
}
