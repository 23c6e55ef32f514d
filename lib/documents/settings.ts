import { z } from "zod";
import { defaultPetId, petIds } from "@/lib/pets/catalog";
import { defaultThemePresetId, themePresetIds, type ThemePresetId } from "@/lib/theme/presets";
import { isJsonObject, neverWritten, type DocumentReading } from "./reading";

export interface Settings {
  sessionTimeoutMinutes: number;
  persistHistory: boolean;
  maxHistoryEntries: number;
  defaultTerminalCount: number;
  defaultFontSize: number;
  themePreset: ThemePresetId;
  /** The release-feed access token: never logged or shown. */
  githubToken: string;
  petEnabled: boolean;
  petId: string;
  petScale: number;
}

export const defaultSettings: Readonly<Settings> = {
  sessionTimeoutMinutes: 0,
  persistHistory: true,
  maxHistoryEntries: 1000,
  defaultTerminalCount: 1,
  defaultFontSize: 10,
  themePreset: defaultThemePresetId,
  githubToken: "",
  petEnabled: false,
  petId: defaultPetId,
  petScale: 0.45,
};

// A missing key takes its default; a key that is present must hold a valid value, or the whole read fails.
// Keys outside the ten are dropped, and the output follows this order, which is also the written order.
const settingsSchema = z.object({
  sessionTimeoutMinutes: z.number().default(defaultSettings.sessionTimeoutMinutes),
  persistHistory: z.boolean().default(defaultSettings.persistHistory),
  maxHistoryEntries: z.number().default(defaultSettings.maxHistoryEntries),
  defaultTerminalCount: z.number().default(defaultSettings.defaultTerminalCount),
  defaultFontSize: z.number().default(defaultSettings.defaultFontSize),
  themePreset: z.enum(themePresetIds).default(defaultSettings.themePreset),
  githubToken: z.string().default(defaultSettings.githubToken),
  petEnabled: z.boolean().default(defaultSettings.petEnabled),
  petId: z.enum(petIds).default(defaultSettings.petId),
  petScale: z.number().min(0.25).max(1).default(defaultSettings.petScale),
});

const settingsKeys = Object.keys(settingsSchema.shape) as (keyof Settings)[];

function prefersLightColours(): boolean {
  return typeof window !== "undefined" && window.matchMedia?.("(prefers-color-scheme: light)").matches === true;
}

// Older documents carry `theme` ("light", "dark" or "system") in place of `themePreset`.
function presetFromLegacyTheme(theme: unknown): ThemePresetId {
  if (theme === "light") return "default-light";
  if (theme === "system" && prefersLightColours()) return "default-light";
  return "default-dark";
}

/** Reads a parsed settings document into the ten keys; throws when a present key holds a value it refuses. */
export function normalizeSettings(value: unknown): Settings {
  if (!isJsonObject(value)) return { ...defaultSettings };
  const { theme, ...rest } = value;
  const themePreset = typeof rest.themePreset === "string" ? rest.themePreset : presetFromLegacyTheme(theme);
  return settingsSchema.parse({ ...rest, themePreset });
}

/** Reads the stored text: "" gives every default without parsing; invalid JSON throws. */
export function readSettings(text: string): Settings {
  return text === "" ? { ...defaultSettings } : normalizeSettings(JSON.parse(text));
}

/**
 * Reads settings.json for the settings store, which keeps its defaults for a document never written. Throws
 * where `readSettings` does, and on a text that is not a JSON object, which holds no settings of the page's.
 */
export function readSettingsDocument(text: string): DocumentReading<Settings> {
  if (text === "") return neverWritten;
  const value: unknown = JSON.parse(text);
  if (!isJsonObject(value)) throw new Error("the stored settings are not a JSON object");
  return { document: normalizeSettings(value), complete: true };
}

/** The written form: compact JSON of exactly the ten keys, in their order. */
export function settingsText(settings: Settings): string {
  return JSON.stringify(pickSettings(settings));
}

/** The ten keys, in their order, of a record that may hold more (such as the settings store's state). */
export function pickSettings(source: Settings): Settings {
  return Object.fromEntries(settingsKeys.map((key) => [key, source[key]])) as unknown as Settings;
}
