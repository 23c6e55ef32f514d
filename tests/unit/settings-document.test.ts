import { afterEach, describe, expect, it, vi } from "vitest";
import {
  defaultSettings,
  normalizeSettings,
  readSettings,
  readSettingsDocument,
  settingsText,
  type Settings,
} from "@/lib/documents/settings";

function preferLight(light: boolean) {
  vi.stubGlobal("matchMedia", (query: string) => ({ matches: light && query === "(prefers-color-scheme: light)" }));
}

afterEach(() => vi.unstubAllGlobals());

describe("reading the settings document", () => {
  it.each([
    ["an empty text", ""],
    ["a JSON array", "[1,2]"],
    ["the literal null", "null"],
    ["a string", '"x"'],
    ["an empty object", "{}"],
  ])("reads %s as every default", (_case, text) => {
    expect(readSettings(text)).toEqual(defaultSettings);
  });

  it.each([
    ["light", false, "default-light"],
    ["system", true, "default-light"],
    ["system", false, "default-dark"],
    ["dark", true, "default-dark"],
    [42, true, "default-dark"],
  ])("derives themePreset from the legacy theme %j (system prefers light: %s)", (theme, light, preset) => {
    preferLight(light);
    const settings = normalizeSettings({ theme });
    expect(settings).toEqual({ ...defaultSettings, themePreset: preset });
    expect(settingsText(settings)).not.toContain('theme"');
  });

  it("keeps a themePreset string over the legacy key, and replaces one that is not a string", () => {
    expect(normalizeSettings({ theme: "light", themePreset: "ayu-dark" }).themePreset).toBe("ayu-dark");
    expect(normalizeSettings({ theme: "light", themePreset: 7 }).themePreset).toBe("default-light");
  });

  it.each([
    ["petScale above 1", { petScale: 1.5 }],
    ["petScale below 0.25", { petScale: 0.2 }],
    ["a theme outside the five", { themePreset: "solarized" }],
    ["a pet outside the catalogue", { petId: "dragon" }],
    ["a null font size", { defaultFontSize: null }],
    ["a font size given as text", { defaultFontSize: "12" }],
    ["a token that is not text", { githubToken: 5 }],
    ["a flag given as a number", { petEnabled: 1 }],
  ])("refuses the whole document for %s", (_case, value) => {
    expect(() => normalizeSettings({ ...defaultSettings, defaultFontSize: 14, ...value })).toThrow();
  });

  it("fails on text that is not JSON", () => {
    expect(() => readSettings("{")).toThrow(SyntaxError);
  });

  it("counts a stored text that is not an object as unreadable for the store, which keeps it aside", () => {
    expect(readSettingsDocument("")).toEqual({ document: null, complete: true });
    expect(readSettingsDocument('{"petEnabled":true}')).toEqual({
      document: { ...defaultSettings, petEnabled: true },
      complete: true,
    });
    for (const text of ["[1,2]", "null", '"x"']) expect(() => readSettingsDocument(text)).toThrow();
  });

  it("takes valid values unchanged, fills the missing keys and drops unknown ones", () => {
    const settings = readSettings('{"defaultFontSize":30.5,"petScale":1,"petId":"brimmel","extra":true}');
    expect(settings).toEqual({ ...defaultSettings, defaultFontSize: 30.5, petScale: 1, petId: "brimmel" });
  });
});

describe("writing the settings document", () => {
  it("writes exactly the ten keys in order, compactly", () => {
    const reversed = {
      extra: 1,
      ...Object.fromEntries(Object.entries(defaultSettings).reverse()),
    } as unknown as Settings;
    expect(settingsText(reversed)).toBe(
      '{"sessionTimeoutMinutes":0,"persistHistory":true,"maxHistoryEntries":1000,"defaultTerminalCount":1,' +
        '"defaultFontSize":10,"themePreset":"default-dark","githubToken":"","petEnabled":false,"petId":"quillop",' +
        '"petScale":0.45}',
    );
  });
});
