import { create } from "zustand";
import { loadSettings, saveSettings } from "@/lib/commands";
import { defaultSettings, pickSettings, type Settings } from "@/lib/documents/settings";
import { readDocument, saveDocument } from "./persistence";

// Each setter stores its value as given (screens may hand over any number) and saves the whole document,
// also when the value did not change.
type Setter<K extends keyof Settings> = (value: Settings[K]) => void;

interface SettingsState extends Settings {
  isHydrated: boolean;
  hydrate(): Promise<void>;
  updateSessionTimeoutMinutes: Setter<"sessionTimeoutMinutes">;
  updatePersistHistory: Setter<"persistHistory">;
  updateMaxHistoryEntries: Setter<"maxHistoryEntries">;
  updateDefaultTerminalCount: Setter<"defaultTerminalCount">;
  updateDefaultFontSize: Setter<"defaultFontSize">;
  updateThemePreset: Setter<"themePreset">;
  updateGithubToken: Setter<"githubToken">;
  updatePetEnabled: Setter<"petEnabled">;
  updatePetId: Setter<"petId">;
  updatePetScale: Setter<"petScale">;
}

export const useSettingsStore = create<SettingsState>()((set, get) => {
  function setter<K extends keyof Settings>(key: K): Setter<K> {
    return (value) => {
      set({ [key]: value } as Pick<Settings, K>);
      const state = get();
      saveDocument("settings", state.isHydrated, () => saveSettings(pickSettings(state)));
    };
  }

  return {
    ...defaultSettings,
    isHydrated: false,

    async hydrate() {
      set({ ...(await readDocument(loadSettings, (settings) => settings)), isHydrated: true });
    },

    updateSessionTimeoutMinutes: setter("sessionTimeoutMinutes"),
    updatePersistHistory: setter("persistHistory"),
    updateMaxHistoryEntries: setter("maxHistoryEntries"),
    updateDefaultTerminalCount: setter("defaultTerminalCount"),
    updateDefaultFontSize: setter("defaultFontSize"),
    updateThemePreset: setter("themePreset"),
    updateGithubToken: setter("githubToken"),
    updatePetEnabled: setter("petEnabled"),
    updatePetId: setter("petId"),
    updatePetScale: setter("petScale"),
  };
});
