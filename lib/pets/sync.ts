// The record the main window sends the pet, its mirror in the browser storage both windows share, and the
// pet window's stored position.

import { emitEvent, emitEventTo, isDesktop } from "@/lib/bridge";
import { documentKeys } from "@/lib/commands";
import type { RunCompletion } from "@/lib/run-completion";
import { defaultPetId, findPetManifest } from "./catalog";

export const petSyncEvent = "pet:sync";
export const petSyncKey = "kestrow_pet_sync";
export const petPositionKey = "kestrow_pet_position";
export const petWindowLabel = "pet";
export const defaultPetPosition = { x: 48, y: 48 } as const;

export interface PetSync {
  petEnabled: boolean;
  petId: string;
  petScale: number;
  isAgentRunning: boolean;
  lastRunCompletion: RunCompletion | null;
  acknowledgedRunCompletionId: string | null;
}

export const defaultPetSync: Readonly<PetSync> = {
  petEnabled: false,
  petId: defaultPetId,
  petScale: 0.45,
  isAgentRunning: false,
  lastRunCompletion: null,
  acknowledgedRunCompletionId: null,
};

/** Whole pixels; for the pet window, its outer position in physical pixels. */
export interface PetPosition {
  x: number;
  y: number;
}

type Loose = Record<string, unknown>;

const isObject = (value: unknown): value is Loose => typeof value === "object" && value !== null && !Array.isArray(value);
const isNumber = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);

/** The pet size setting, kept to 0.25..1 so no record can make a huge always-on-top window. */
export function clampPetScale(scale: number): number {
  return Math.min(1, Math.max(0.25, scale));
}

function readCompletion(value: unknown): RunCompletion | null {
  if (!isObject(value) || typeof value.id !== "string" || !isNumber(value.exitCode)) return null;
  return {
    id: value.id,
    at: isNumber(value.at) ? value.at : 0,
    exitCode: value.exitCode,
    agentLabel: typeof value.agentLabel === "string" ? value.agentLabel : "",
    sessionId: typeof value.sessionId === "string" ? value.sessionId : "",
  };
}

/** A record from storage or from another window: each key taken only with the right type, else its default. */
export function normalizePetSync(value: unknown): PetSync {
  const record = isObject(value) ? value : {};
  return {
    petEnabled: typeof record.petEnabled === "boolean" ? record.petEnabled : defaultPetSync.petEnabled,
    petId:
      typeof record.petId === "string" && findPetManifest(record.petId) ? record.petId : defaultPetSync.petId,
    petScale: isNumber(record.petScale) ? clampPetScale(record.petScale) : defaultPetSync.petScale,
    isAgentRunning: typeof record.isAgentRunning === "boolean" ? record.isAgentRunning : false,
    lastRunCompletion: readCompletion(record.lastRunCompletion),
    acknowledgedRunCompletionId:
      typeof record.acknowledgedRunCompletionId === "string" ? record.acknowledgedRunCompletionId : null,
  };
}

/** The stored record; without one, the pet settings of the browser's settings copy; else the defaults. */
export function readPetSync(): PetSync {
  try {
    const stored = localStorage.getItem(petSyncKey);
    if (stored !== null) return normalizePetSync(JSON.parse(stored));
    const settings = localStorage.getItem(documentKeys.settings);
    if (settings !== null) {
      const { petEnabled, petId, petScale } = normalizePetSync(JSON.parse(settings));
      return { ...defaultPetSync, petEnabled, petId, petScale };
    }
  } catch {
    // Unreadable text counts as nothing stored.
  }
  return { ...defaultPetSync };
}

/** Stores the record; the same text stored again is left as it is, so a steady cadence writes nothing. */
export function writePetSync(record: PetSync): void {
  const text = JSON.stringify(record);
  if (localStorage.getItem(petSyncKey) !== text) localStorage.setItem(petSyncKey, text);
}

/**
 * Stores and broadcasts a record. An acknowledgement the pet window stored for the record's own completion
 * wins over the record's, so a click on the pet outlasts every later send.
 */
export async function sendPetSync(record: PetSync): Promise<void> {
  const stored = readPetSync().acknowledgedRunCompletionId;
  const keepStored = stored !== null && stored === record.lastRunCompletion?.id;
  const sent: PetSync = {
    petEnabled: record.petEnabled,
    petId: record.petId,
    petScale: record.petScale,
    isAgentRunning: record.isAgentRunning,
    lastRunCompletion: record.lastRunCompletion,
    acknowledgedRunCompletionId: keepStored ? stored : record.acknowledgedRunCompletionId,
  };
  writePetSync(sent);
  if (!isDesktop()) return;
  await emitEvent(petSyncEvent, sent);
  await emitEventTo(petWindowLabel, petSyncEvent, sent).catch(() => undefined);
}

export function savePetPosition(x: number, y: number): void {
  localStorage.setItem(petPositionKey, JSON.stringify({ x: Math.round(x), y: Math.round(y) }));
}

/** The stored position, or null when there is none or it is not two numbers. */
export function readPetPosition(): PetPosition | null {
  try {
    const value: unknown = JSON.parse(localStorage.getItem(petPositionKey) ?? "null");
    if (isObject(value) && isNumber(value.x) && isNumber(value.y)) return { x: value.x, y: value.y };
  } catch {
    // A malformed position is ignored.
  }
  return null;
}
