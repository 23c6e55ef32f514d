"use client";

import { toneText } from "@/lib/theme/tones";
import { useSettingsStore } from "@/stores/settings-store";

// The release-feed access token that every update check sends. It is only ever shown masked.
export function TokenField() {
  const token = useSettingsStore((state) => state.githubToken);
  const updateGithubToken = useSettingsStore((state) => state.updateGithubToken);
  const notStored = useSettingsStore((state) => state.tokenNotStored);
  return (
    <label className="block space-y-1.5 text-sm">
      <span>Release feed access token</span>
      <input
        type="password"
        autoComplete="off"
        spellCheck={false}
        value={token}
        onChange={(event) => updateGithubToken(event.target.value)}
        className="w-full rounded border bg-background px-2 py-1 font-mono text-sm"
      />
      <span className="block text-xs text-muted-foreground">Needed to check the private release feed for updates.</span>
      {notStored && (
        <span role="alert" className={`block text-xs ${toneText.red}`}>
          The token could not be stored, so it is kept only until Kestrow closes.
        </span>
      )}
    </label>
  );
}
