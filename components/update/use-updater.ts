"use client";

import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { appVersion, invoke, isDesktop, listen } from "@/lib/bridge";
import { errorMessage } from "@/lib/failure-message";
import { useSettingsStore } from "@/stores/settings-store";

// The update controller of the main page: one check at start-up and one on request from the Updates tab,
// the update dialog's state, and the installation with the progress the backend reports.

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
  /** The announced size; null or absent while it is unknown. */
  total?: number | null;
}

export interface CheckOptions {
  /** A silent check shows nothing unless it finds an update. */
  silent?: boolean;
}

interface UpdaterState {
  status: UpdateStatus;
  updateInfo: UpdateInfo | null;
  progress: UpdateProgress;
  message: string | null;
  error: string | null;
  isModalOpen: boolean;
}

export interface Updater extends UpdaterState {
  isSupported: boolean;
  checkForUpdates(options?: CheckOptions): Promise<UpdateInfo | null>;
  installUpdate(): Promise<void>;
  closeModal(): void;
}

const initialState: UpdaterState = {
  status: "idle",
  updateInfo: null,
  progress: { downloaded: 0 },
  message: null,
  error: null,
  isModalOpen: false,
};

// States that closing the dialog ends; an update put off with "Later" stays available.
const closedToIdle: UpdateStatus[] = ["unsupported", "up-to-date", "error"];

function upToDateMessage(version: string): string {
  return version ? `Kestrow ${version} is up to date.` : "Kestrow is up to date.";
}

export function useUpdater(): Updater {
  const [state, setState] = useState<UpdaterState>(initialState);
  const update = useCallback((changes: Partial<UpdaterState>) => setState((old) => ({ ...old, ...changes })), []);

  // The backend sends progress once per received piece of the download, far more often than the screen
  // draws: the last payload is kept and shown once per frame. Only a download sends any.
  const latestProgress = useRef<UpdateProgress | null>(null);
  const progressFrame = useRef<number | null>(null);
  useEffect(() => {
    if (!isDesktop()) return;
    let stopped = false;
    let unlisten: (() => void) | undefined;
    listen<UpdateProgress>("update-progress", (payload) => {
      latestProgress.current = { downloaded: payload.downloaded, total: payload.total };
      if (progressFrame.current !== null) return;
      progressFrame.current = requestAnimationFrame(() => {
        progressFrame.current = null;
        if (latestProgress.current) update({ progress: latestProgress.current });
      });
    }).then(
      (stop) => (stopped ? stop() : (unlisten = stop)),
      (failure: unknown) => console.error("Failed to listen to update progress:", failure),
    );
    return () => {
      stopped = true;
      unlisten?.();
      if (progressFrame.current !== null) cancelAnimationFrame(progressFrame.current);
      progressFrame.current = null;
    };
  }, [update]);

  const checkForUpdates = useCallback(
    async ({ silent = false }: CheckOptions = {}): Promise<UpdateInfo | null> => {
      if (!isDesktop()) {
        if (!silent)
          update({ status: "unsupported", message: "Updates are only available in the desktop app.", isModalOpen: true });
        return null;
      }
      update({ status: "checking", message: null, error: null, progress: { downloaded: 0 } });
      const version = await appVersion().catch(() => "");
      try {
        const info = await invoke<UpdateInfo | null>("check_for_updates_custom", {
          token: useSettingsStore.getState().githubToken,
        });
        if (!info) {
          update({ updateInfo: null, status: silent ? "idle" : "up-to-date", message: upToDateMessage(version) });
          return null;
        }
        update({ updateInfo: info, status: "available", isModalOpen: true });
        return info;
      } catch (failure) {
        if (silent) update({ status: "idle" });
        else
          update({
            status: "error",
            error: `Could not check for updates. ${errorMessage(failure)}`,
            isModalOpen: true,
          });
        return null;
      }
    },
    [update],
  );

  const installUpdate = useCallback(async () => {
    latestProgress.current = null;
    update({ status: "downloading", error: null, progress: { downloaded: 0 } });
    try {
      await invoke("install_update_custom");
      update({ status: "installing" });
    } catch (failure) {
      // The backend gave up the update for good when the installation began: it is offered no more, and
      // only a new check can find it again.
      update({ status: "error", updateInfo: null, error: `Could not install the update. ${errorMessage(failure)}` });
    }
  }, [update]);

  const closeModal = useCallback(
    () =>
      setState((old) => ({
        ...old,
        isModalOpen: false,
        status: closedToIdle.includes(old.status) ? "idle" : old.status,
      })),
    [],
  );

  const isSupported = isDesktop();
  return useMemo(
    () => ({ ...state, isSupported, checkForUpdates, installUpdate, closeModal }),
    [state, isSupported, checkForUpdates, installUpdate, closeModal],
  );
}
