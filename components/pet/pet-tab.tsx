"use client";

import { cn } from "@/lib/cn";
import { petCatalog } from "@/lib/pets/catalog";
import { solidFill } from "@/lib/theme/tones";
import { useSettingsStore } from "@/stores/settings-store";
import { PetPreview } from "./pet-preview";

function Heading({ children }: { children: string }) {
  return <h3 className="text-sm font-medium">{children}</h3>;
}

/** The Pet tab of the settings dialog: every change is stored at once through the settings store. */
export function PetTab() {
  const petEnabled = useSettingsStore((state) => state.petEnabled);
  const petId = useSettingsStore((state) => state.petId);
  const petScale = useSettingsStore((state) => state.petScale);
  const updatePetEnabled = useSettingsStore((state) => state.updatePetEnabled);
  const updatePetId = useSettingsStore((state) => state.updatePetId);
  const updatePetScale = useSettingsStore((state) => state.updatePetScale);

  return (
    <div className="max-h-[70vh] space-y-5 overflow-y-auto">
      <div className="flex items-start justify-between gap-3">
        <div className="space-y-1">
          <Heading>Desktop pet</Heading>
          <p className="text-xs text-muted-foreground">A draggable companion that reacts when agents finish.</p>
        </div>
        <button
          type="button"
          aria-pressed={petEnabled}
          onClick={() => updatePetEnabled(!petEnabled)}
          className={cn(
            "shrink-0 rounded border px-3 py-1 text-sm",
            petEnabled ? `border-green-700 ${solidFill.green}` : "hover:bg-accent/50",
          )}
        >
          {petEnabled ? "Enabled" : "Disabled"}
        </button>
      </div>
      <div className="space-y-2">
        <Heading>Choose pet</Heading>
        <div className="grid grid-cols-2 gap-2">
          {petCatalog.map((manifest) => (
            <button
              key={manifest.id}
              type="button"
              aria-pressed={manifest.id === petId}
              onClick={() => updatePetId(manifest.id)}
              className={cn(
                "space-y-1.5 rounded border p-2 text-left hover:bg-accent/50",
                manifest.id === petId && "border-blue-500 ring-1 ring-blue-500",
              )}
            >
              <PetPreview manifest={manifest} />
              <span className="block text-sm">{manifest.displayName}</span>
              <span className="line-clamp-2 block text-xs text-muted-foreground">{manifest.description}</span>
            </button>
          ))}
        </div>
      </div>
      <div className="space-y-2">
        <Heading>Pet size</Heading>
        <div className="flex items-center gap-3">
          <input
            type="range"
            aria-label="Pet size"
            min={0.25}
            max={1}
            step={0.05}
            value={petScale}
            onChange={(event) => updatePetScale(Number(event.target.value))}
            className="flex-1"
          />
          <span className="w-12 text-right font-mono text-sm">{Math.round(petScale * 100)}%</span>
        </div>
      </div>
    </div>
  );
}
