"use client";

import { useEffect, useState } from "react";
import { ModalDialog } from "@/components/frame/modal-dialog";
import { PetTab } from "@/components/pet/pet-tab";
import type { UpdateStatus } from "@/components/update/use-updater";
import { UpdatesTab } from "@/components/update/updates-tab";
import { cn } from "@/lib/cn";
import type { PlatformInfo } from "@/lib/command-schemas";
import { getPlatformInfo } from "@/lib/commands";
import { toneText } from "@/lib/theme/tones";
import { HelpTab } from "./help-tab";
import { StorageTab } from "./storage-tab";
import { ThemeTab } from "./theme-tab";
import { useStorageStats } from "./use-storage-stats";

export type SettingsTabId = "settings" | "theme" | "pet" | "help" | "updates";

const tabs: { id: SettingsTabId; label: string }[] = [
  { id: "settings", label: "Storage" },
  { id: "theme", label: "Theme" },
  { id: "pet", label: "Pet" },
  { id: "help", label: "Help" },
  { id: "updates", label: "Updates" },
];

export interface SettingsModalProps {
  isOpen: boolean;
  /** "help" shows the help content alone, without the tab bar. */
  initialTab?: SettingsTabId;
  onClose: () => void;
  updaterStatus?: UpdateStatus;
  updaterMessage?: string | null;
  updaterError?: string | null;
  isUpdaterSupported?: boolean;
  onCheckForUpdates?: () => void;
}

export function SettingsModal({
  isOpen,
  initialTab = "settings",
  onClose,
  updaterStatus = "idle",
  updaterMessage = null,
  updaterError = null,
  isUpdaterSupported = false,
  onCheckForUpdates,
}: SettingsModalProps) {
  const [activeTab, setActiveTab] = useState<SettingsTabId>(initialTab);
  const [platformInfo, setPlatformInfo] = useState<PlatformInfo | null>(null);
  const { fetchStats, ...storage } = useStorageStats();

  // Every opening reads the figures again; the last ones stay on screen until the new ones arrive.
  useEffect(() => {
    if (!isOpen) return;
    setActiveTab(initialTab);
    void fetchStats();
    getPlatformInfo().then(setPlatformInfo, (error: unknown) =>
      console.error("Failed to read platform information:", error),
    );
  }, [isOpen, initialTab, fetchStats]);

  if (!isOpen) return null;
  const isHelpOnly = initialTab === "help";

  return (
    <ModalDialog title="Settings" onClose={onClose} dimClassName="bg-black/50" widthClassName="max-w-md">
      {!isHelpOnly && (
        <div role="tablist" className="flex border-b">
          {tabs.map((tab) => (
            <button
              key={tab.id}
              type="button"
              role="tab"
              aria-selected={tab.id === activeTab}
              onClick={() => setActiveTab(tab.id)}
              className={cn(
                "flex-1 border-b-2 border-transparent py-2 text-sm text-muted-foreground hover:text-foreground",
                tab.id === activeTab && cn("border-blue-500 bg-accent/50 hover:text-tone-blue", toneText.blue),
              )}
            >
              {tab.label}
            </button>
          ))}
        </div>
      )}
      <div className="p-4">
        {isHelpOnly ? (
          <HelpTab />
        ) : (
          <>
            {activeTab === "settings" && <StorageTab {...storage} platformInfo={platformInfo} />}
            {activeTab === "theme" && <ThemeTab />}
            {activeTab === "pet" && <PetTab />}
            {activeTab === "help" && <HelpTab />}
            {activeTab === "updates" && (
              <UpdatesTab
                status={updaterStatus}
                message={updaterMessage}
                error={updaterError}
                isSupported={isUpdaterSupported}
                onCheckForUpdates={onCheckForUpdates}
              />
            )}
          </>
        )}
      </div>
    </ModalDialog>
  );
}
