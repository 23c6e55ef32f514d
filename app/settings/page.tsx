"use client";

import { ChevronLeft, History, Info, Palette, Terminal } from "lucide-react";
import Link from "next/link";
import { useEffect } from "react";
import { FontSizeField } from "@/components/settings/font-size-field";
import { BUILT_WITH } from "@/components/settings/help-tab";
import { CountField, fieldClass, Row, Section, Switch } from "@/components/settings/legacy-settings";
import { cn } from "@/lib/cn";
import { themePresets, type ThemePresetId } from "@/lib/theme/presets";
import { toneText } from "@/lib/theme/tones";
import { useSettingsStore } from "@/stores/settings-store";

const timeoutOptions = [
  { minutes: 0, label: "Unlimited (keep all)" },
  { minutes: 5, label: "5 minutes" },
  { minutes: 10, label: "10 minutes" },
  { minutes: 30, label: "30 minutes" },
  { minutes: 60, label: "1 hour" },
  { minutes: 120, label: "2 hours" },
  { minutes: 300, label: "5 hours" },
];

const about = [
  ["App", "Kestrow Code"],
  ["Author", "The Kestrow developers"],
  ["Version", "1.0.0"],
  ["Built with", BUILT_WITH],
];

// An older arrangement of the preferences, reached only by its address. Three controls edit the settings;
// the others are for show and start from their fixed values each time.
export default function LegacySettingsPage() {
  const settings = useSettingsStore();

  // This page may be the first to use the store: it reads the stored settings before any control can save,
  // so a change here keeps every other stored value.
  useEffect(() => {
    if (!useSettingsStore.getState().isHydrated) void useSettingsStore.getState().hydrate();
  }, []);

  const shownTimeout = timeoutOptions.some((option) => option.minutes === settings.sessionTimeoutMinutes)
    ? settings.sessionTimeoutMinutes
    : 0;

  return (
    <div className="flex h-screen flex-col bg-background text-foreground">
      <header className="relative flex h-12 shrink-0 items-center border-b px-4">
        <Link href="/" className="flex items-center gap-1 text-sm text-muted-foreground hover:text-foreground">
          <ChevronLeft size={16} />
          Back
        </Link>
        <h1 className="absolute left-1/2 -translate-x-1/2 text-sm font-medium">Kestrow Code Settings</h1>
      </header>
      <div className="flex-1 overflow-y-auto">
        <fieldset disabled={!settings.isHydrated} className="mx-auto max-w-lg space-y-8 px-4 py-8">
          <Section icon={<Palette size={16} />} title="Appearance">
            <Row label="Default Font Size" description="Terminal font size for new sessions">
              <FontSizeField label="Default Font Size" className={fieldClass} />
            </Row>
            <Row label="Color Theme" description="Color scheme for the app">
              <select
                aria-label="Color Theme"
                value={settings.themePreset}
                onChange={(event) => settings.updateThemePreset(event.target.value as ThemePresetId)}
                className={fieldClass}
              >
                {themePresets.map((preset) => (
                  <option key={preset.id} value={preset.id}>
                    {preset.label}
                  </option>
                ))}
              </select>
            </Row>
          </Section>

          <Section icon={<History size={16} className={toneText.green} />} title="History">
            <Row label="Persist Command History" description="Save history across app restarts">
              <Switch label="Persist Command History" defaultChecked />
            </Row>
            <Row label="Auto-clear Inactive Sessions" description="Clear terminal data after switching workspaces">
              <select
                aria-label="Auto-clear Inactive Sessions"
                value={shownTimeout}
                onChange={(event) => settings.updateSessionTimeoutMinutes(Number(event.target.value))}
                className={fieldClass}
              >
                {timeoutOptions.map((option) => (
                  <option key={option.minutes} value={option.minutes}>
                    {option.label}
                  </option>
                ))}
              </select>
            </Row>
            <Row label="Max History Entries" description="Maximum commands to keep per workspace">
              <CountField label="Max History Entries" defaultValue={1000} />
            </Row>
            <Row label="Auto-clear on Exit" description="Clear history when closing app">
              <Switch label="Auto-clear on Exit" defaultChecked={false} />
            </Row>
          </Section>

          <Section icon={<Terminal size={16} className={toneText.amber} />} title="Terminal">
            <Row label="Default Terminal Count" description="Number of terminals when creating workspace">
              <div className="flex gap-1">
                {[1, 2, 3, 4].map((count) => (
                  <button
                    key={count}
                    type="button"
                    className={cn(
                      "size-8 rounded border text-sm disabled:opacity-50",
                      count === 1 && "border-primary bg-primary text-primary-foreground",
                    )}
                  >
                    {count}
                  </button>
                ))}
              </div>
            </Row>
            <Row label="Scrollback Buffer" description="Number of lines to keep in scrollback">
              <CountField label="Scrollback Buffer" defaultValue={500} />
            </Row>
            <Row label="Cursor Blink" description="Blinking cursor in terminal">
              <Switch label="Cursor Blink" defaultChecked />
            </Row>
          </Section>

          <Section icon={<Info size={16} />} title="About">
            {about.map(([label, value]) => (
              <Row key={label} label={label}>
                <span className="text-sm text-muted-foreground">{value}</span>
              </Row>
            ))}
          </Section>
        </fieldset>
      </div>
    </div>
  );
}
