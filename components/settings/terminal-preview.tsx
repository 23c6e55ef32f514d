"use client";

import { useTheme } from "@/hooks/use-theme";
import { useSettingsStore } from "@/stores/settings-store";

const listing = "-rw-r--r-- 1 dev staff 220 May 12 09:00 package.json";

// A few lines of a terminal session in the chosen theme's terminal colours and the chosen font size.
export function TerminalPreview() {
  const { terminalPalette: palette, appearance } = useTheme();
  const fontSize = useSettingsStore((state) => state.defaultFontSize);
  return (
    <div
      data-testid="terminal-preview"
      className="rounded border p-3 font-mono whitespace-pre"
      style={{
        background: palette.background,
        borderColor: appearance === "dark" ? "#27272a" : "#e5e5e5",
        color: palette.foreground,
        fontSize: `${Math.max(fontSize, 8)}px`,
      }}
    >
      <div>
        <span style={{ color: palette.brightGreen }}>➜</span> ls -la
      </div>
      <div style={{ color: palette.brightBlue }}>drwxr-xr-x 4 dev staff 128 May 12 09:00 projects</div>
      <div>
        <span style={{ color: palette.brightYellow }}>{listing.slice(0, 10)}</span>
        {listing.slice(10)}
      </div>
      <div>
        <span style={{ color: palette.green }}>➜</span>
        <span style={{ color: palette.brightWhite }}> echo &quot;hello&quot;</span>
      </div>
      <div style={{ color: palette.brightWhite }}>hello</div>
    </div>
  );
}
