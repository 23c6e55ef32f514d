"use client";

import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { listen, shellWindow } from "@/lib/bridge";
import { loadSettings } from "@/lib/commands";
import { getPetWindowSize } from "@/lib/pets/catalog";
import { defaultPetSync, normalizePetSync, petSyncEvent, petSyncKey, petWindowLabel, readPetSync, type PetSync } from "@/lib/pets/sync";
import { applyPetWindowSize, configurePetOverlay } from "@/lib/pets/window";
import { DesktopPet } from "./desktop-pet";

const rereadInterval = 500;
const secondSetupDelay = 100;

function sizePage(width: number, height: number) {
  for (const element of [document.documentElement, document.body]) {
    Object.assign(element.style, {
      width: `${width}px`,
      height: `${height}px`,
      minWidth: `${width}px`,
      minHeight: `${height}px`,
      maxWidth: `${width}px`,
      maxHeight: `${height}px`,
      overflow: "hidden",
      margin: "0",
      padding: "0",
      background: "transparent",
    });
  }
}

const sameRecord = (a: PetSync, b: PetSync) => JSON.stringify(a) === JSON.stringify(b);

/**
 * The page of the pet window: follows the main window's record through "pet:sync", storage events and, while
 * the pet is on, a re-read of the stored record. While the pet is off it draws nothing and runs no timer.
 */
export function PetPage() {
  const [sync, setSync] = useState<PetSync>(defaultPetSync);
  const shown = useRef(sync);
  const { petEnabled, petScale } = sync;
  const size = useMemo(() => getPetWindowSize(petScale), [petScale]);

  // Every source of a record goes through here; a record equal to the current one changes nothing.
  const apply = useCallback((value: unknown) => {
    const record = normalizePetSync(value);
    if (sameRecord(shown.current, record)) return;
    shown.current = record;
    setSync(record);
    if (record.petEnabled) void applyPetWindowSize(shellWindow(petWindowLabel), record.petScale).catch(() => undefined);
  }, []);

  useEffect(() => {
    document.documentElement.classList.add("pet-window");
    return () => document.documentElement.classList.remove("pet-window");
  }, []);

  useEffect(() => {
    let mounted = true;
    let stopListening: (() => void) | null = null;
    apply(readPetSync());
    loadSettings().then(
      ({ petEnabled: enabled, petId, petScale: scale }) => {
        if (mounted) apply({ ...shown.current, petEnabled: enabled, petId, petScale: scale });
      },
      () => undefined,
    );
    const onStorage = (event: StorageEvent) => {
      if (event.key !== petSyncKey || event.newValue === null || event.newValue === event.oldValue) return;
      try {
        apply(JSON.parse(event.newValue));
      } catch {
        // A value that does not parse is ignored.
      }
    };
    window.addEventListener("storage", onStorage);
    listen(petSyncEvent, apply).then(
      (stop) => {
        if (mounted) stopListening = stop;
        else stop();
      },
      () => undefined,
    );
    return () => {
      mounted = false;
      window.removeEventListener("storage", onStorage);
      stopListening?.();
    };
  }, [apply]);

  // Only while the pet is on: the stored record is re-read, in case an event was missed.
  useEffect(() => {
    if (!petEnabled) return;
    const timer = setInterval(() => apply(readPetSync()), rereadInterval);
    return () => clearInterval(timer);
  }, [petEnabled, apply]);

  useEffect(() => {
    if (!petEnabled) return;
    sizePage(size.width, size.height);
    const window = shellWindow(petWindowLabel);
    // A setup still waiting on the overlay when the size changes would set the old size after the new one.
    let current = true;
    const stillCurrent = () => current;
    const setup = async () => {
      await configurePetOverlay(window);
      if (!current) return;
      await applyPetWindowSize(window, petScale, stillCurrent).catch(() => undefined);
      if (current) sizePage(size.width, size.height);
    };
    void setup();
    const again = setTimeout(() => void setup(), secondSetupDelay);
    return () => {
      current = false;
      clearTimeout(again);
    };
  }, [petEnabled, petScale, size]);

  if (!petEnabled) return null;
  return (
    <div
      className="pointer-events-auto flex items-center justify-center bg-transparent"
      style={{ width: size.width, height: size.height }}
    >
      <DesktopPet mode="window" sync={sync} />
    </div>
  );
}
