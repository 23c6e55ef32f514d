import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";
import { refBadgeClasses } from "@/components/git-lens/ref-badge";
import { loadColour } from "@/components/resources/load-colour";
import { themePresets, type ThemePreset } from "@/lib/theme/presets";
import { toneChip, toneText } from "@/lib/theme/tones";

type Rgb = [number, number, number];
type Surface = "background" | "card" | "popover";

// Each badge, chip and figure of the app's own colours, with the classes it is drawn with and the surface it
// stands on.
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
];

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

/** The text colour and the background an element's classes give it over `surface`. */
function colours(classes: string, tones: Record<string, string>, surface: Rgb): { text: Rgb; background: Rgb } {
  const text = classes.match(/(?:^| )text-tone-([a-z]+)(?: |$)/);
  const tint = classes.match(/(?:^| )bg-tone-([a-z]+)\/(\d+)(?: |$)/);
  if (!text) throw new Error(`no tone text in "${classes}"`);
  const background = tint ? over(hex(tones[tint[1]]), Number(tint[2]) / 100, surface) : surface;
  return { text: hex(tones[text[1]]), background };
}

describe("the app's own badge and chip colours", () => {
  const tones = toneBlocks();

  it("define every tone for both appearances", () => {
    expect(Object.keys(tones.light).sort()).toEqual(Object.keys(toneText).sort());
    expect(Object.keys(tones.dark).sort()).toEqual(Object.keys(toneText).sort());
  });

  it.each(themePresets.map((preset) => [preset.id, preset] as const))("read at 4.5:1 or more in %s", (_id, preset) => {
    const rows = elements.map(([element, classes, surface]) => {
      const { text, background } = colours(classes, tones[preset.appearance], hsl(preset.cssVariables[surface]));
      return { element, ratio: Math.round(contrast(text, background) * 100) / 100 };
    });
    expect(rows.filter((row) => row.ratio < 4.5)).toEqual([]);
  });
});
