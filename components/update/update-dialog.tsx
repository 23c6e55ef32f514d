"use client";

import type { UpdateInfo, UpdateProgress, UpdateStatus } from "./use-updater";

export interface UpdateDialogProps {
  isOpen: boolean;
  status: UpdateStatus;
  updateInfo: UpdateInfo | null;
  progress: UpdateProgress;
  message: string | null;
  error: string | null;
  onUpdate: () => void;
  onClose: () => void;
}

// Stacks above the settings dialog once it draws. Draws nothing until the update feature lands.
export function UpdateDialog(_props: UpdateDialogProps) {
  return null;
}
