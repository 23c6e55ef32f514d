import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { applyPresetToDocument } from "@/lib/theme/document-theme";
import { registerMonacoThemes } from "@/lib/theme/monaco";
import { getThemePreset, themePresetIds, themePresets, type ThemePreset } from "@/lib/theme/presets";
import { applyXtermTheme, xtermBaseOptions } from "@/lib/theme/xterm";

const preset = (id: string) => getThemePreset(id)!;
const kebab = (name: string) => name.replace(/[A-Z]/g, (letter) => `-${letter.toLowerCase()}`);

// The 22 variables a preset's stylesheet block must carry, with the alpha written without blanks.
function expectedVariables({ cssVariables, terminalPalette }: ThemePreset): Record<string, string> {
  const variables = Object.fromEntries(
    Object.entries(cssVariables).map(([name, value]) => [`--${kebab(name)}`, value]),
  );
  return {
    ...variables,
    "--terminal-background": terminalPalette.background,
    "--terminal-foreground": terminalPalette.foreground,
  };
}

function stylesheetBlocks(css: string): [string, Record<string, string>][] {
  const withoutComments = css.replace(/\/\*[\s\S]*?\*\//g, "");
  return [...withoutComments.matchAll(/([^{}]+)\{([^}]*)\}/g)].map(([, selector, body]) => [
    selector.replace(/\s+/g, ""),
    Object.fromEntries(
      body
        .split(";")
        .map((declaration) => declaration.split(":").map((part) => part.trim()))
        .filter(([name]) => name)
        .map(([name, value]) => [name, value.replace(/\s*\/\s*/, "/")]),
    ),
  ]);
}

const withoutBlanksAroundSlash = (variables: Record<string, string>) =>
  Object.fromEntries(Object.entries(variables).map(([name, value]) => [name, value.replace(" / ", "/")]));

describe("theme presets", () => {
  it("are the five, in card order, each with well-formed colours", () => {
    expect(themePresets.map((entry) => entry.id)).toEqual([...themePresetIds]);
    for (const entry of themePresets) {
      expect(entry.monacoThemeId).toBe(`kestrow-${entry.id}`);
      const hexes = [
        ...Object.values(entry.swatches),
        entry.cssVariables.appEditorBackground,
        ...Object.values(entry.terminalPalette),
        ...Object.values(entry.editorTokens),
      ];
      expect(hexes).toHaveLength(3 + 1 + 22 + 21);
      for (const hex of hexes) expect(hex).toMatch(/^#[0-9a-f]{6}$/);
      const { appEditorBackground: _hex, ...hsl } = entry.cssVariables;
      for (const value of Object.values(hsl)) expect(value).toMatch(/^\d+ \d+% \d+%( \/ \d+%)?$/);
    }
    expect(getThemePreset("solarized")).toBeUndefined();
  });

  it("agree with the stylesheet's blocks, in their order", () => {
    const blocks = stylesheetBlocks(readFileSync(resolve("app/themes.css"), "utf8"));
    const scale = {
      "--app-text-xs": "0.6875rem",
      "--app-text-sm": "0.78125rem",
      "--app-text-base": "0.875rem",
      "--app-text-lg": "1rem",
      "--app-leading-xs": "1rem",
      "--app-leading-sm": "1.125rem",
      "--app-leading-base": "1.25rem",
      "--app-leading-lg": "1.5rem",
      "--radius": "0.5rem",
    };
    const expected = [
      [":root", { ...scale, ...expectedVariables(preset("default-light")) }],
      ['.dark,[data-theme="default-dark"]', expectedVariables(preset("default-dark"))],
      ...["default-light", "ayu-dark", "ayu-mirage", "ayu-light"].map((id) => [
        `[data-theme="${id}"]`,
        expectedVariables(preset(id)),
      ]),
    ].map(([selector, variables]) => [selector, withoutBlanksAroundSlash(variables as Record<string, string>)]);
    expect(blocks).toEqual(expected);
  });
});

describe("applying a preset to the document", () => {
  const root = document.documentElement;

  beforeEach(() => {
    root.className = "dark";
    root.setAttribute("data-theme", "default-dark");
    root.removeAttribute("style");
  });

  it.each([
    ["ayu-light", "light", "#fafafa", "#575f66"],
    ["ayu-mirage", "dark", "#1f2430", "#cccac2"],
  ])("%s sets the class %s, data-theme and the terminal colours", (id, appearance, background, foreground) => {
    applyPresetToDocument(preset(id));
    expect(root.className).toBe(appearance);
    expect(root.getAttribute("data-theme")).toBe(id);
    expect(root.style.getPropertyValue("--terminal-background")).toBe(background);
    expect(root.style.getPropertyValue("--terminal-foreground")).toBe(foreground);
  });

  it("leaves the pet window alone", () => {
    root.className = "pet-window dark";
    applyPresetToDocument(preset("ayu-light"));
    expect(root.className).toBe("pet-window dark");
    expect(root.getAttribute("data-theme")).toBe("default-dark");
    expect(root.getAttribute("style")).toBeNull();
  });
});

describe("terminal and editor themes", () => {
  it("recolours a terminal with the minimum contrast of 4.5 and redraws every row", () => {
    const terminal = { options: { minimumContrastRatio: 1 } as Record<string, unknown>, rows: 30, refresh: vi.fn() };
    applyXtermTheme(terminal as never, preset("ayu-dark").terminalPalette);
    expect(terminal.options.minimumContrastRatio).toBe(4.5);
    expect(terminal.options.theme).toMatchObject({ background: "#0a0e14", brightWhite: "#ffffff" });
    expect(terminal.options.theme).not.toHaveProperty("muted");
    expect(Object.keys(terminal.options.theme as object)).toHaveLength(21);
    expect(terminal.refresh).toHaveBeenCalledWith(0, 29);
    expect(xtermBaseOptions).toEqual({
      cursorBlink: true,
      scrollback: 5000,
      drawBoldTextInBrightColors: true,
      minimumContrastRatio: 4.5,
    });
  });

  it("defines the five editor themes once per page and selects one on every call", () => {
    const monaco = { editor: { defineTheme: vi.fn(), setTheme: vi.fn() } };
    registerMonacoThemes(monaco, "kestrow-ayu-light");
    registerMonacoThemes(monaco, "kestrow-default-dark");

    expect(monaco.editor.defineTheme).toHaveBeenCalledTimes(5);
    expect(monaco.editor.setTheme.mock.calls).toEqual([["kestrow-ayu-light"], ["kestrow-default-dark"]]);
    const themes = Object.fromEntries(monaco.editor.defineTheme.mock.calls);
    expect(themes["kestrow-default-dark"]).toMatchObject({
      base: "vs-dark",
      inherit: true,
      colors: { "editor.lineHighlightBackground": "#0a0a0acc", "editorLineNumber.foreground": "#9ca3af" },
    });
    expect(themes["kestrow-default-dark"].rules.map((rule: { token: string }) => rule.token)).toEqual([
      "keyword",
      "string",
      "comment",
      "number",
      "type",
      "function",
      "variable",
    ]);
    expect(themes["kestrow-ayu-light"]).toMatchObject({
      base: "vs",
      rules: [{ token: "keyword", foreground: "fa8d3e" }, ...Array(6).fill(expect.anything())],
      colors: { "editor.background": "#fafafa", "editor.lineHighlightBackground": "#f5f5f5" },
    });
  });
});
