"use client";

import { cn } from "@/lib/cn";
import { themePresets } from "@/lib/theme/presets";
import { useSettingsStore } from "@/stores/settings-store";
import { FontSizeField } from "./font-size-field";
import { TerminalPreview } from "./terminal-preview";

function Heading({ children }: { children: string }) {
  return <h3 className="text-sm font-medium">{children}</h3>;
}

export function ThemeTab() {
  const themePreset = useSettingsStore((state) => state.themePreset);
  const updateThemePreset = useSettingsStore((state) => state.updateThemePreset);

  return (
    <div className="max-h-[70vh] space-y-5 overflow-y-auto">
      <div className="space-y-1">
        <Heading>Color theme</Heading>
        <p className="text-xs text-muted-foreground">Applies to the app UI, terminals, and code viewers.</p>
      </div>
      <div className="grid grid-cols-2 gap-2">
        {themePresets.map((preset) => (
          <button
            key={preset.id}
            type="button"
            aria-pressed={preset.id === themePreset}
            onClick={() => updateThemePreset(preset.id)}
            className={cn(
              "space-y-1.5 rounded border p-2.5 text-left hover:bg-accent/50",
              preset.id === themePreset && "border-blue-500 ring-1 ring-blue-500",
            )}
          >
            <span className="flex gap-1">
              {[preset.swatches.background, preset.swatches.accent, preset.swatches.terminal].map((colour, index) => (
                <span key={index} className="size-3 rounded-full border" style={{ background: colour }} />
              ))}
            </span>
            <span className="block text-sm">{preset.label}</span>
            <span className="block text-xs text-muted-foreground">{preset.description}</span>
          </button>
        ))}
      </div>
      <div className="space-y-2">
        <Heading>Terminal Font Size</Heading>
        <div className="flex items-center gap-2 text-sm">
          <FontSizeField label="Terminal Font Size" />
          px
        </div>
      </div>
      <div className="space-y-2">
        <Heading>Preview</Heading>
        <TerminalPreview />
      </div>
    </div>
  );
}
