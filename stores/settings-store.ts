import { create } from "zustand";
import { loadSettingsText, setAccessToken, saveSettings } from "@/lib/commands";
import { defaultSettings, pickSettings, readSettingsDocument, type Settings } from "@/lib/documents/settings";
import { readDocument, saveDocument } from "./persistence";

// Each setter stores its value as given (screens may hand over any number) and saves the whole document,
// also when the value did not change.
type Setter<K extends keyof Settings> = (value: Settings[K]) => void;

interface SettingsState extends Settings {
  isHydrated: boolean;
  /** The last change of the access token could not be stored: it is kept in this page only. Never saved. */
  tokenNotStored: boolean;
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
  const save = () => {
    const state = get();
    saveDocument("settings", state.isHydrated, () => saveSettings(pickSettings(state)));
  };

  function setter<K extends keyof Settings>(key: K): Setter<K> {
    return (value) => {
      set({ [key]: value } as Pick<Settings, K>);
      save();
    };
  }

  // The token is stored on its own, and only when it changed: a keyring can be slow or ask the user, and a
  // document read with the defaults (one that could not be read) must not delete the token kept for it.
  const storeToken = (token: string) => {
    saveDocument("access token", get().isHydrated, () =>
      setAccessToken(token).then(
        () => set({ tokenNotStored: false }),
        (error: unknown) => {
          set({ tokenNotStored: true });
          throw error;
        },
      ),
    );
  };

  return {
    ...defaultSettings,
    isHydrated: false,
    tokenNotStored: false,

    async hydrate() {
      const { document, replace } = await readDocument("settings", loadSettingsText, readSettingsDocument);
      set({ ...document, isHydrated: true });
      if (replace) save();
    },

    updateSessionTimeoutMinutes: setter("sessionTimeoutMinutes"),
    updatePersistHistory: setter("persistHistory"),
    updateMaxHistoryEntries: setter("maxHistoryEntries"),
    updateDefaultTerminalCount: setter("defaultTerminalCount"),
    updateDefaultFontSize: setter("defaultFontSize"),
    updateThemePreset: setter("themePreset"),
    updateGithubToken(token) {
      const changed = token !== get().githubToken;
      set({ githubToken: token });
      save();
      if (changed) storeToken(token);
    },
    updatePetEnabled: setter("petEnabled"),
    updatePetId: setter("petId"),
    updatePetScale: setter("petScale"),
  };
});
