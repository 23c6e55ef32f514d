import { readdirSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { cleanup, render, screen } from "@testing-library/react";
import { createElement } from "react";
import { describe, expect, it } from "vitest";
import { NUMBER_CLASSES, ROW_CLASSES } from "@/components/code-viewer/code-line";
import { refBadgeClasses } from "@/components/git-lens/ref-badge";
import { loadColour } from "@/components/resources/load-colour";
import { changeTones } from "@/components/review/change-counts";
import { TerminalPreview } from "@/components/settings/terminal-preview";
import { LOADING_VEIL_CLASSES, PILL_BUTTON_CLASSES, PILL_CLASSES } from "@/components/terminal/terminal-pane";
import { themePresets, type ThemePreset } from "@/lib/theme/presets";
import { solidFill, toneChip, toneText } from "@/lib/theme/tones";
import { xtermBaseOptions } from "@/lib/theme/xterm";
import { useSettingsStore } from "@/stores/settings-store";

type Rgb = [number, number, number];
// The page's surfaces, the code viewers' own background, a terminal's and the pill over a terminal.
type Surface = "background" | "card" | "popover" | "accent" | "editor" | "terminal" | "pill";

// Each badge, chip, figure, mark and filled button of the app's own colours, with the classes it is drawn
// with and the surface it stands on.
const elements: [string, string, Surface][] = [
  ["agent picker: Installed", toneChip.green, "background"],
  ["agent picker: Missing", toneChip.yellow, "background"],
  ["agent picker: Default", toneChip.indigo, "background"],
  ["agent picker: install error", toneChip.red, "background"],
  ["OpenSpec: installed", toneChip.green, "background"],
  ["OpenSpec: not installed", toneChip.yellow, "background"],
  ["OpenSpec: installation failed", toneChip.red, "background"],
  ["OpenSpec: step number", toneChip.blue, "background"],
  ["OpenSpec: reason tick", toneText.green, "background"],
  ["settings: chosen tab", toneText.blue, "background"],
  ["New Workspace: install link", toneText.blue, "background"],
  ["workspace dialogs: name message", toneText.red, "background"],
  ["resource monitor: low", loadColour(10), "background"],
  ["resource monitor: middle", loadColour(60), "background"],
  ["resource monitor: high", loadColour(90), "background"],
  ["prompt library: role chip", toneChip.blue, "card"],
  ["prompt library: chosen role", toneChip.blue, "popover"],
  ["skills: id chip", toneChip.blue, "background"],
  ["skills: added", toneChip.green, "background"],
  ["skills: no project notice", toneChip.amber, "popover"],
  ["skills: error notice", toneChip.red, "popover"],
  ["Git Lens: Resolve Conflicts", toneChip.amber, "popover"],
  ["Git Lens: worktree current", toneChip.green, "popover"],
  ["Git Lens: worktree", toneChip.sky, "popover"],
  ["Git Lens: remote", toneChip.orange, "popover"],
  ...refBadgeClasses.map((classes, index): [string, string, Surface] => [`Git Lens: ref badge ${index + 1}`, classes, "popover"]),
  ["review drawer: added lines, a kept file's letter", changeTones.added, "background"],
  ["review drawer: deleted lines, a deleted file's letter", changeTones.deleted, "background"],
  ["review drawer: the chosen file's added lines", changeTones.added, "accent"],
  ["review drawer: the chosen file's deleted lines", changeTones.deleted, "accent"],
  ["review drawer: failure", toneText.red, "background"],
  ["review drawer: a previewed file's icon", toneText.blue, "background"],
  ["Git Lens changes: added lines", changeTones.added, "popover"],
  ["Git Lens changes: deleted lines", changeTones.deleted, "popover"],
  ["diff: a removed line's number", `${NUMBER_CLASSES.removed} ${ROW_CLASSES.removed}`, "editor"],
  ["diff: an added line's number", `${NUMBER_CLASSES.added} ${ROW_CLASSES.added}`, "editor"],
  ["Git Lens: repository icon", toneText.emerald, "popover"],
  ["Git Lens: failure banner", toneChip.red, "popover"],
  ["Git Lens: result banner", toneChip.green, "popover"],
  ["Git Lens: merge into current icon", toneText.emerald, "popover"],
  ["Git Lens: merge current into icon", toneText.sky, "popover"],
  ["Git Lens: rebase icon", toneText.amber, "popover"],
  ["Git Lens: Cherry-pick", solidFill.emerald, "background"],
  ["sidebar: source tree failure", toneText.red, "background"],
  ["sidebar: source branch", toneText.blue, "background"],
  ["sidebar: Create one", toneText.blue, "background"],
  ["sidebar: picture icon", toneText.green, "background"],
  ["sidebar: file icon", toneText.blue, "background"],
  ["sidebar: Delete", toneText.red, "popover"],
  ["prompt library: copied check", toneText.green, "card"],
  ["update dialog: failed icon", toneText.red, "background"],
  ["update dialog: up to date icon", toneText.green, "background"],
  ["update dialog: available icon", toneText.blue, "background"],
  ["update dialog: failure", toneChip.red, "background"],
  ["update dialog and updates tab: buttons", solidFill.blue, "background"],
  ["updates tab: notice", toneChip.yellow, "popover"],
  ["updates tab: failure", toneChip.red, "popover"],
  ["conflict resolver: heading icon", toneChip.amber, "popover"],
  ["conflict resolver: failure", toneChip.red, "popover"],
  ["conflict resolver: conflicted file icon", toneText.amber, "popover"],
  ["conflict resolver: resolved", toneText.emerald, "popover"],
  ["conflict resolver: Complete Merge", solidFill.emerald, "popover"],
  ["conflict editor: conflicts left", toneChip.amber, "background"],
  ["conflict editor: all resolved", toneChip.emerald, "background"],
  ["conflict editor: ours heading", toneText.sky, "background"],
  ["conflict editor: result heading", toneText.emerald, "background"],
  ["conflict editor: theirs heading", toneText.amber, "background"],
  ["conflict editor: Save & Resolve", solidFill.emerald, "background"],
  ["OpenSpec and workspace dialogs: buttons", solidFill.blue, "background"],
  ["Clear All Data and the questions before a deletion", solidFill.red, "background"],
  ["activity feed: generated file icon", toneText.amber, "popover"],
  ["activity feed: modified file icon and name", toneText.sky, "popover"],
  ["activity feed: a file's name under the pointer", toneText.sky, "accent"],
  ["Pet tab: Enabled", solidFill.green, "background"],
  ["settings page: section icons", toneText.green, "background"],
  ["terminal pill: title", PILL_CLASSES, "terminal"],
  ["terminal pill: buttons", PILL_BUTTON_CLASSES, "pill"],
  ["terminal: Loading terminal...", LOADING_VEIL_CLASSES, "terminal"],
];

// The framework's palette, as its theme stylesheet defines it: each name with its OKLCH lightness, chroma and hue.
function frameworkPalette(): Record<string, Rgb> {
  const css = readFileSync(resolve("node_modules/tailwindcss/theme.css"), "utf8");
  const entries = [...css.matchAll(/--color-([a-z]+-\d+): oklch\(([\d.]+)% ([\d.]+) ([\d.]+|none)\)/g)];
  return Object.fromEntries([
    ["white", [1, 1, 1]],
    ["black", [0, 0, 0]],
    ...entries.map(([, name, l, c, h]) => [name, oklch(Number(l) / 100, Number(c), h === "none" ? 0 : Number(h))]),
  ]);
}

function oklch(lightness: number, chroma: number, hue: number): Rgb {
  const a = chroma * Math.cos((hue * Math.PI) / 180);
  const b = chroma * Math.sin((hue * Math.PI) / 180);
  const l = (lightness + 0.3963377774 * a + 0.2158037573 * b) ** 3;
  const m = (lightness - 0.1055613458 * a - 0.0638541728 * b) ** 3;
  const s = (lightness - 0.0894841775 * a - 1.291485548 * b) ** 3;
  const linear = [
    4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
    -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
    -0.0041960863 * l - 0.7034186147 * m + 1.707614701 * s,
  ];
  const gamma = (c: number) => (c <= 0.0031308 ? 12.92 * c : 1.055 * c ** (1 / 2.4) - 0.055);
  return linear.map((c) => Math.min(1, Math.max(0, gamma(c)))) as Rgb;
}

const hex = (text: string): Rgb => [1, 3, 5].map((at) => parseInt(text.slice(at, at + 2), 16) / 255) as Rgb;

function hsl(text: string): Rgb {
  const [hue, saturation, lightness] = text.split(" ").map((part) => parseFloat(part));
  const s = saturation / 100;
  const l = lightness / 100;
  const channel = (n: number) => {
    const k = (n + hue / 30) % 12;
    return l - s * Math.min(l, 1 - l) * Math.max(-1, Math.min(k - 3, 9 - k, 1));
  };
  return [channel(0), channel(8), channel(4)];
}

function luminance(rgb: Rgb): number {
  const [r, g, b] = rgb.map((c) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4));
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

function contrast(a: Rgb, b: Rgb): number {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

const over = (top: Rgb, alpha: number, bottom: Rgb): Rgb => top.map((c, i) => c * alpha + bottom[i] * (1 - alpha)) as Rgb;

// The tone variables of the stylesheet's block for each appearance: ":root" holds the light ones, ".dark" the dark.
function toneBlocks(): Record<ThemePreset["appearance"], Record<string, string>> {
  const css = readFileSync(resolve("app/tones.css"), "utf8").replace(/\/\*[\s\S]*?\*\//g, "");
  const block = (selector: string) => {
    const body = css.match(new RegExp(`(?:^|\\})\\s*${selector.replace(".", "\\.")}\\s*\\{([^}]*)\\}`))![1];
    return Object.fromEntries([...body.matchAll(/--tone-([a-z]+):\s*(#[0-9a-f]{6})/g)].map(([, name, value]) => [name, value]));
  };
  return { light: block(":root"), dark: block(".dark") };
}

// A colour's name in a class: a tone, white or black, or a shade of the framework's palette.
const COLOUR = "(tone-[a-z]+|white|black|[a-z]+-\\d+)";

/**
 * The text colour and the backgrounds an element's classes give it over `surface`: at rest and, when it has one,
 * under the pointer. A colour is a tone's or one of the framework's palette, laid on at its opacity.
 */
function colours(classes: string, tones: Record<string, string>, palette: Record<string, Rgb>, surface: Rgb): { texts: Rgb[]; backgrounds: Rgb[] } {
  const colour = (name: string): Rgb => {
    const tone = name.match(/^tone-([a-z]+)$/);
    const value = tone ? hex(tones[tone[1]]) : palette[name];
    if (!value) throw new Error(`no colour ${name} in "${classes}"`);
    return value;
  };
  const layer = (prefix: string) => {
    const fill = classes.match(new RegExp(`(?:^| )${prefix}bg-${COLOUR}(?:/(\\d+))?(?: |$)`));
    return fill && ((below: Rgb) => over(colour(fill[1]), fill[2] === undefined ? 1 : Number(fill[2]) / 100, below));
  };
  const text = classes.match(new RegExp(`(?:^| )text-${COLOUR}(?:/(\\d+))?(?: |$)`));
  if (!text) throw new Error(`no text colour in "${classes}"`);
  const [rest, hover] = [layer(""), layer("hover:")];
  const backgrounds = [rest ? rest(surface) : surface, ...(hover ? [hover(surface)] : [])];
  // Text of a colour at an opacity is that colour laid over what it stands on.
  const alpha = text[2] === undefined ? 1 : Number(text[2]) / 100;
  return { texts: backgrounds.map((background) => over(colour(text[1]), alpha, background)), backgrounds };
}

function surfaceColour(preset: ThemePreset, surface: Surface): Rgb {
  if (surface === "editor") return hex(preset.cssVariables.appEditorBackground);
  const terminal = hex(preset.terminalPalette.background);
  if (surface === "terminal") return terminal;
  if (surface === "pill") return colours(PILL_CLASSES, {}, frameworkPalette(), terminal).backgrounds[0];
  return hsl(preset.cssVariables[surface]);
}

describe("the app's own badge and chip colours", () => {
  const tones = toneBlocks();
  const palette = frameworkPalette();

  it("define every tone for both appearances", () => {
    expect(Object.keys(tones.light).sort()).toEqual(Object.keys(toneText).sort());
    expect(Object.keys(tones.dark).sort()).toEqual(Object.keys(toneText).sort());
  });

  it.each(themePresets.map((preset) => [preset.id, preset] as const))("read at 4.5:1 or more in %s", (_id, preset) => {
    const rows = elements.map(([element, classes, surface]) => {
      const { texts, backgrounds } = colours(classes, tones[preset.appearance], palette, surfaceColour(preset, surface));
      const ratio = Math.min(...backgrounds.map((background, index) => contrast(texts[index], background)));
      return { element, ratio: Math.round(ratio * 100) / 100 };
    });
    expect(rows.filter((row) => row.ratio < 4.5)).toEqual([]);
  });

  // The framework's fixed shades read on one appearance only (a 400 is 2:1 on white): text takes a tone.
  it("leave no text in a fixed shade of the framework's palette", () => {
    const hues = "red|orange|amber|yellow|lime|green|emerald|teal|cyan|sky|blue|indigo|violet|purple|fuchsia|pink|rose";
    const fixedShade = new RegExp(`(?<![\\w-])(?:[a-z-]+:)*text-(?:${hues})-\\d{2,3}\\b`, "g");
    const sources = (folder: string): string[] =>
      readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
        const path = join(folder, entry.name);
        if (entry.isDirectory()) return sources(path);
        return /\.tsx?$/.test(entry.name) ? [path] : [];
      });
    const found = ["components", "app"].flatMap(sources).flatMap((path) =>
      readFileSync(path, "utf8")
        .split("\n")
        .flatMap((line, index) => [...line.matchAll(fixedShade)].map(([shade]) => `${path}:${index + 1} ${shade}`)),
    );
    expect(found).toEqual([]);
  });
});

// The sixteen colours of a palette and its foreground, each as text on the terminal's background.
const terminalColours = [
  "foreground",
  "black",
  "red",
  "green",
  "yellow",
  "blue",
  "magenta",
  "cyan",
  "white",
  "brightBlack",
  "brightRed",
  "brightGreen",
  "brightYellow",
  "brightBlue",
  "brightMagenta",
  "brightCyan",
  "brightWhite",
] as const;

// The widget's own colour arithmetic, from the sources its package ships: what a terminal draws. Loaded by a
// path the type checker does not follow, as those sources only check inside their own project.
const widgetColourModule = "@xterm/xterm/src/common/Color";
const { rgba } = (await import(widgetColourModule)) as {
  rgba: { ensureContrastRatio(background: number, foreground: number, ratio: number): number | undefined };
};

const rgbaOf = (colour: string) => (parseInt(colour.slice(1), 16) * 256 + 0xff) >>> 0;
const hexOf = (value: number) => `#${(value >>> 8).toString(16).padStart(6, "0")}`;

// What the widget draws a colour in over `background` with the terminals' options.
function widgetColour(colour: string, background: string): string {
  const lifted = rgba.ensureContrastRatio(rgbaOf(background), rgbaOf(colour), xtermBaseOptions.minimumContrastRatio);
  return lifted === undefined ? colour : hexOf(lifted);
}

const cssHex = (css: string) => {
  const [r, g, b] = css.match(/\d+/g)!.map(Number);
  return `#${[r, g, b].map((channel) => channel.toString(16).padStart(2, "0")).join("")}`;
};

describe("the terminal's colours", () => {
  it.each(themePresets.map((preset) => [preset.id, preset] as const))("read at 4.5:1 or more in %s, as the widget draws them", (_id, preset) => {
    const palette = preset.terminalPalette;
    const rows = terminalColours.map((name) => {
      const drawn = widgetColour(palette[name], palette.background);
      return { name, ratio: Math.round(contrast(hex(drawn), hex(palette.background)) * 100) / 100 };
    });
    expect(rows.filter((row) => row.ratio < 4.5)).toEqual([]);
  });

  // Each line's text in the colour a terminal draws it in, so the preview shows what the terminals will.
  it.each(themePresets.map((preset) => [preset.id, preset] as const))("of the Theme tab's preview match the widget's in %s", (id, preset) => {
    const palette = preset.terminalPalette;
    useSettingsStore.setState({ themePreset: id });
    render(createElement(TerminalPreview));
    const preview = screen.getByTestId("terminal-preview");
    const pieces = [preview, ...preview.querySelectorAll<HTMLElement>("[style]")];
    const drawn = pieces.map((piece) => cssHex(piece.style.color));
    cleanup();
    const expected = ["foreground", "brightGreen", "brightBlue", "brightYellow", "green", "brightWhite", "brightWhite"] as const;
    expect(drawn).toEqual(expected.map((name) => widgetColour(palette[name], palette.background)));
    for (const colour of drawn) expect(contrast(hex(colour), hex(palette.background))).toBeGreaterThanOrEqual(4.5);
  });
});
