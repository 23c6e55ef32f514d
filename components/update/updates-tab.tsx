"use client";

import type { UpdateStatus } from "./use-updater";

export interface UpdatesTabProps {
  status: UpdateStatus;
  message: string | null;
  error: string | null;
  isSupported: boolean;
  onCheckForUpdates?: () => void;
}

// The update check of the settings dialog. Draws nothing until the update feature lands.
export function UpdatesTab(_props: UpdatesTabProps) {
  return null;
}
