"use client";

import { useEffect, useRef } from "react";
import { LoadingView } from "@/components/frame/loading-view";
import { MainFrame } from "@/components/main-window/main-frame";
import { useReloadKey } from "@/components/frame/use-reload-key";
import { startUpOnce, useStartUp } from "@/components/frame/use-start-up";
import { useUpdater } from "@/components/update/use-updater";

if (typeof window !== "undefined") void startUpOnce();

// The main window's page: "Loading..." until the stores are read, then the frame around the feature screens.
export default function HomePage() {
  useReloadKey();
  const ready = useStartUp();
  const updater = useUpdater();

  // One quiet check per page load; it opens the update dialog only when it finds an update.
  const hasChecked = useRef(false);
  const { checkForUpdates } = updater;
  useEffect(() => {
    if (!ready || hasChecked.current) return;
    hasChecked.current = true;
    void checkForUpdates({ silent: true });
  }, [ready, checkForUpdates]);

  return ready ? <MainFrame updater={updater} /> : <LoadingView />;
}
