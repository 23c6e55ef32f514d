import type { editor } from "monaco-editor";
import { themePresets, type EditorTokenKey, type ThemePreset } from "./presets";

/** The part of the Monaco namespace that theming uses. */
export interface MonacoThemes {
  editor: Pick<typeof editor, "defineTheme" | "setTheme">;
}

// Of the highlighter's token colours, these feed Monaco's token rules, in this order.
const ruleTokens: EditorTokenKey[] = ["keyword", "string", "comment", "number", "type", "function", "variable"];

const diffColors = {
  "diffEditor.insertedTextBackground": "#2ea04326",
  "diffEditor.removedTextBackground": "#f8514926",
  "diffEditor.insertedLineBackground": "#2ea0431a",
  "diffEditor.removedLineBackground": "#f851491a",
};

/** A preset as a Monaco theme. The editor takes its background from the terminal palette. */
export function monacoThemeData(preset: ThemePreset): editor.IStandaloneThemeData {
  const palette = preset.terminalPalette;
  const dark = preset.appearance === "dark";
  return {
    base: dark ? "vs-dark" : "vs",
    inherit: true,
    rules: ruleTokens.map((token) => ({ token, foreground: preset.editorTokens[token].slice(1) })),
    colors: {
      "editor.background": palette.background,
      "editor.foreground": palette.foreground,
      "editor.lineHighlightBackground": dark ? `${palette.background}cc` : "#f5f5f5",
      "editorLineNumber.foreground": palette.muted,
      "editorLineNumber.activeForeground": palette.foreground,
      "editorGutter.background": palette.background,
      ...diffColors,
    },
  };
}

// Monaco keeps defined themes for the page's life, so they are defined once, by the first editor.
let themesDefined = false;

export function registerMonacoThemes(monaco: MonacoThemes, themeId: string): void {
  if (!themesDefined) {
    themesDefined = true;
    for (const preset of themePresets) monaco.editor.defineTheme(preset.monacoThemeId, monacoThemeData(preset));
  }
  monaco.editor.setTheme(themeId);
}
