"use client";

import { useEffect } from "react";
import { applyPresetToDocument } from "@/lib/theme/document-theme";
import { defaultThemePresetId, getThemePreset, type ThemePreset } from "@/lib/theme/presets";
import { useSettingsStore } from "@/stores/settings-store";

// The settings never hold an id outside the five (such a document is refused), so the fallback only
// guards the types.
function presetOf(id: string): ThemePreset {
  return getThemePreset(id) ?? getThemePreset(defaultThemePresetId)!;
}

/** The preset named by the settings, with the fields most screens need. */
export function useTheme() {
  const presetId = useSettingsStore((state) => state.themePreset);
  const preset = presetOf(presetId);
  return {
    preset,
    presetId,
    appearance: preset.appearance,
    terminalPalette: preset.terminalPalette,
    monacoThemeId: preset.monacoThemeId,
  };
}

/** Keeps the document on the chosen preset; it runs again only when the chosen id changes. */
export function useApplyTheme(): void {
  const presetId = useSettingsStore((state) => state.themePreset);
  useEffect(() => applyPresetToDocument(presetOf(presetId)), [presetId]);
}
