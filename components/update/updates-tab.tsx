"use client";

import { TokenField } from "@/components/settings/token-field";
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
        <p className="rounded border border-yellow-500/40 bg-yellow-500/10 p-2 text-sm text-yellow-600">
          Updates are only available in the installed desktop app.
        </p>
      )}
      {message && <p className="rounded border bg-muted/40 p-2 text-sm">{message}</p>}
      {error && <p className="rounded border border-red-500/40 bg-red-500/10 p-2 text-sm break-words text-red-500">{error}</p>}
      <button
        type="button"
        onClick={onCheckForUpdates}
        disabled={isChecking || !onCheckForUpdates}
        className="w-full rounded bg-blue-600 px-3 py-2 text-sm text-white hover:bg-blue-500 disabled:opacity-60"
      >
        {isChecking ? "Checking..." : "Check for updates"}
      </button>
    </div>
  );
}
