"use client";

import { useTheme } from "@/hooks/use-theme";
import { liftedTextColour } from "@/lib/theme/terminal-contrast";
import { useSettingsStore } from "@/stores/settings-store";

const listing = "-rw-r--r-- 1 dev staff 220 May 12 09:00 package.json";

// A few lines of a terminal session in the chosen theme's terminal colours and the chosen font size. A line
// wider than the box wraps at any character, as a terminal's does, and the lines keep their spacing at every
// size: the box fits the dialog however large the font.
export function TerminalPreview() {
  const { terminalPalette: palette, appearance } = useTheme();
  const fontSize = useSettingsStore((state) => state.defaultFontSize);
  // Each colour as a terminal draws it, lifted where it would not read on the background.
  const ink = (colour: string) => liftedTextColour(colour, palette.background);
  return (
    <div
      data-testid="terminal-preview"
      className="rounded border p-3 font-mono leading-[1.4] break-all whitespace-pre-wrap"
      style={{
        background: palette.background,
        borderColor: appearance === "dark" ? "#27272a" : "#e5e5e5",
        color: ink(palette.foreground),
        fontSize: `${Math.max(fontSize, 8)}px`,
      }}
    >
      <div>
        <span style={{ color: ink(palette.brightGreen) }}>➜</span> ls -la
      </div>
      <div style={{ color: ink(palette.brightBlue) }}>drwxr-xr-x 4 dev staff 128 May 12 09:00 projects</div>
      <div>
        <span style={{ color: ink(palette.brightYellow) }}>{listing.slice(0, 10)}</span>
        {listing.slice(10)}
      </div>
      <div>
        <span style={{ color: ink(palette.green) }}>➜</span>
        <span style={{ color: ink(palette.brightWhite) }}> echo &quot;hello&quot;</span>
      </div>
      <div style={{ color: ink(palette.brightWhite) }}>hello</div>
    </div>
  );
}
