"use client";

import { useEffect, useMemo, useRef } from "react";
import { useShallow } from "zustand/react/shallow";
import { isDesktop } from "@/lib/bridge";
import { readPetSync, sendPetSync, type PetSync } from "@/lib/pets/sync";
import { hidePetWindow, showPetWindow } from "@/lib/pets/window";
import { useActivityStore } from "@/stores/activity-store";
import { useSettingsStore } from "@/stores/settings-store";
import { DesktopPet } from "./desktop-pet";

/** After a change the record goes out at once, after 250 ms and 1 s, then every 1.5 s. */
const petSyncDelays = [250, 1000] as const;
const petSyncInterval = 1500;

function usePetRecord(): { isHydrated: boolean; record: PetSync } {
  const { isHydrated, petEnabled, petId, petScale } = useSettingsStore(
    useShallow(({ isHydrated, petEnabled, petId, petScale }) => ({ isHydrated, petEnabled, petId, petScale })),
  );
  const { lastRunCompletion, acknowledgedRunCompletionId, activeAgentRunCount } = useActivityStore(
    useShallow(({ lastRunCompletion, acknowledgedRunCompletionId, activeAgentRunCount }) => ({
      lastRunCompletion,
      acknowledgedRunCompletionId,
      activeAgentRunCount,
    })),
  );
  const isAgentRunning = activeAgentRunCount > 0;
  const record = useMemo(
    () => ({ petEnabled, petId, petScale, isAgentRunning, lastRunCompletion, acknowledgedRunCompletionId }),
    [petEnabled, petId, petScale, isAgentRunning, lastRunCompletion, acknowledgedRunCompletionId],
  );
  return { isHydrated, record };
}

const reportSendFailure = (error: unknown) => console.error("Failed to sync the pet:", error);

/**
 * The main window's side of the pet: shows or hides the pet window, sends it the record while the pet is
 * on, and takes over an acknowledgement the user gave by clicking the pet. Outside the desktop app it draws
 * the pet over the page instead.
 */
export function PetController() {
  const { isHydrated, record } = usePetRecord();
  const acknowledgeRunCompletion = useActivityStore((state) => state.acknowledgeRunCompletion);
  const { petEnabled, petScale, lastRunCompletion, acknowledgedRunCompletionId } = record;
  const completionId = lastRunCompletion?.id ?? null;
  const sentEnabled = useRef(false);
  const desktop = isDesktop();

  // A click on the pet stores its acknowledgement in the shared record; the store adopts it.
  useEffect(() => {
    if (!isHydrated || !desktop) return;
    const stored = readPetSync().acknowledgedRunCompletionId;
    if (stored !== null && stored === completionId && stored !== acknowledgedRunCompletionId) acknowledgeRunCompletion();
  }, [isHydrated, desktop, completionId, acknowledgedRunCompletionId, acknowledgeRunCompletion]);

  useEffect(() => {
    if (!isHydrated || !desktop) return;
    if (petEnabled) void showPetWindow(petScale);
    else hidePetWindow().catch((error: unknown) => console.error("Failed to hide pet window:", error));
  }, [isHydrated, desktop, petEnabled, petScale]);

  // Sends on a cadence while the pet is on. Switching it off sends one last record, also when a record from
  // an earlier run still says on, so the pet page stops its timers for good.
  useEffect(() => {
    if (!isHydrated || !desktop) return;
    if (!petEnabled) {
      if (sentEnabled.current || readPetSync().petEnabled) sendPetSync(record).catch(reportSendFailure);
      sentEnabled.current = false;
      return;
    }
    sentEnabled.current = true;
    const send = () => void sendPetSync(record).catch(reportSendFailure);
    send();
    const timers = petSyncDelays.map((delay) => setTimeout(send, delay));
    const interval = setInterval(send, petSyncInterval);
    return () => {
      timers.forEach(clearTimeout);
      clearInterval(interval);
    };
  }, [isHydrated, desktop, petEnabled, record]);

  if (desktop || !isHydrated || !petEnabled) return null;
  return <PetOverlay record={record} />;
}

/** The pet above the page, letting pointer events through everywhere else. */
function PetOverlay({ record }: { record: PetSync }) {
  return (
    <div className="pointer-events-none fixed inset-0" style={{ zIndex: 150 }}>
      <DesktopPet mode="overlay" sync={record} />
    </div>
  );
}
