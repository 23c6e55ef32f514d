"use client";

// The update controller of the main page. Until the update feature lands it never checks and reports the
// check as unsupported, so the frame and the settings dialog work without it.

export type UpdateStatus =
  | "idle"
  | "checking"
  | "available"
  | "up-to-date"
  | "error"
  | "unsupported"
  | "downloading"
  | "installing";

export interface UpdateInfo {
  version: string;
  currentVersion: string;
  date: string | null;
  body: string | null;
}

export interface UpdateProgress {
  downloaded: number;
  total: number | null;
}

export interface Updater {
  status: UpdateStatus;
  updateInfo: UpdateInfo | null;
  progress: UpdateProgress;
  message: string | null;
  error: string | null;
  isModalOpen: boolean;
  isSupported: boolean;
  checkForUpdates(silent: boolean): Promise<void>;
  installUpdate(): Promise<void>;
  closeModal(): void;
}

const idleUpdater: Updater = {
  status: "idle",
  updateInfo: null,
  progress: { downloaded: 0, total: null },
  message: null,
  error: null,
  isModalOpen: false,
  isSupported: false,
  checkForUpdates: async () => {},
  installUpdate: async () => {},
  closeModal: () => {},
};

export function useUpdater(): Updater {
  return idleUpdater;
}
