"use client";

import { useEffect, useRef, useState } from "react";
import type { ActivitySettings } from "@/lib/documents/activity";
import { useActivityStore } from "@/stores/activity-store";

interface ActivitySettingRowProps {
  label: string;
  description: string;
  checked: boolean;
  onChange(checked: boolean): void;
}

/** One check box of the feed's settings; the whole row is its label. */
export function ActivitySettingRow({ label, description, checked, onChange }: ActivitySettingRowProps) {
  return (
    <label className="flex cursor-pointer items-start gap-3 rounded-md border p-3 hover:bg-accent/50">
      <input
        type="checkbox"
        checked={checked}
        onChange={(event) => onChange(event.target.checked)}
        className="mt-0.5 size-4 accent-sky-500"
      />
      <span className="flex flex-col gap-0.5">
        <span className="text-sm font-medium">{label}</span>
        <span className="text-xs text-muted-foreground">{description}</span>
      </span>
    </label>
  );
}

type FlagKey = Exclude<keyof ActivitySettings, "maxItems">;

const flagRows: { label: string; description: string; key: FlagKey }[] = [
  {
    label: "Terminal completions",
    description: "Show an item when an AI terminal finishes responding.",
    key: "includeTerminalCompletions",
  },
  {
    label: "Generated and modified files",
    description: "Show file activity detected after an AI run completes.",
    key: "includeFileChanges",
  },
  {
    label: "Mark read when opened",
    description: "Clear the unread badge whenever you open this feed.",
    key: "markReadOnOpen",
  },
];

/**
 * The limit is stored when the entry is finished (Enter, leaving the field, closing the view), not per key: the
 * store clamps at once, so typing "300" would pass through 3, become 10 and cut the list for good.
 */
function MaxItemsField({ maxItems }: { maxItems: number }) {
  const [draft, setDraft] = useState<string | null>(null);
  const field = useRef<HTMLInputElement | null>(null);

  // The entry is the text the field holds, also when it changed without an input event (a driver or an
  // extension setting it). An empty entry, or the stored value itself, stores nothing. Either way the field
  // shows the stored value again, written to the element itself: React does not rewrite a value it believes
  // is shown.
  const commit = (input: HTMLInputElement) => {
    setDraft(null);
    const stored = () => useActivityStore.getState().settings.maxItems;
    const entry = input.value.trim();
    if (entry !== "" && Number(entry) !== stored()) useActivityStore.getState().updateSettings({ maxItems: Number(entry) });
    input.value = String(stored());
  };
  // Closing the view finishes the entry; the element is kept, as the ref is cleared before this runs.
  useEffect(() => {
    const input = field.current!;
    return () => commit(input);
  }, []);

  return (
    <label className="flex flex-col gap-1.5">
      <span className="text-sm font-medium">Max notifications</span>
      <input
        ref={field}
        type="number"
        min={10}
        max={500}
        value={draft ?? String(maxItems)}
        onChange={(event) => setDraft(event.target.value)}
        onBlur={(event) => commit(event.currentTarget)}
        onKeyDown={(event) => {
          if (event.key === "Enter") commit(event.currentTarget);
        }}
        className="h-8 w-32 rounded-md border bg-background px-2 text-sm"
      />
      <span className="text-xs text-muted-foreground">Older activity is removed after this limit. Range: 10-500.</span>
    </label>
  );
}

export function ActivitySettingsView() {
  const settings = useActivityStore((state) => state.settings);
  const updateSettings = useActivityStore((state) => state.updateSettings);
  return (
    <div className="flex flex-col gap-3 p-3">
      <MaxItemsField maxItems={settings.maxItems} />
      {flagRows.map((row) => (
        <ActivitySettingRow
          key={row.key}
          label={row.label}
          description={row.description}
          checked={settings[row.key]}
          onChange={(checked) => updateSettings({ [row.key]: checked })}
        />
      ))}
    </div>
  );
}
