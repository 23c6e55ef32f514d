// The five colour themes. Each record holds every colour its theme changes: the page's colour variables
// (app/themes.css carries the same values), the terminal palette, the code viewers' token colours and the
// swatches of its theme card.

export const themePresetIds = ["default-dark", "default-light", "ayu-dark", "ayu-mirage", "ayu-light"] as const;

export type ThemePresetId = (typeof themePresetIds)[number];

export const defaultThemePresetId: ThemePresetId = "default-dark";

export type Appearance = "dark" | "light";

export interface ThemeSwatches {
  background: string;
  accent: string;
  terminal: string;
}

// appEditorBackground is a hex colour; every other value is HSL components ("0 0% 100% / 10%"),
// used as hsl(var(--name)).
export interface ThemeCssVariables {
  appEditorBackground: string;
  background: string;
  foreground: string;
  card: string;
  cardForeground: string;
  popover: string;
  popoverForeground: string;
  primary: string;
  primaryForeground: string;
  secondary: string;
  secondaryForeground: string;
  muted: string;
  mutedForeground: string;
  accent: string;
  accentForeground: string;
  destructive: string;
  destructiveForeground: string;
  border: string;
  input: string;
  ring: string;
}

export interface TerminalPalette {
  background: string;
  foreground: string;
  muted: string;
  cursor: string;
  cursorAccent: string;
  selectionBackground: string;
  black: string;
  red: string;
  green: string;
  yellow: string;
  blue: string;
  magenta: string;
  cyan: string;
  white: string;
  brightBlack: string;
  brightRed: string;
  brightGreen: string;
  brightYellow: string;
  brightBlue: string;
  brightMagenta: string;
  brightCyan: string;
  brightWhite: string;
}

// Keyed by the light highlighter's token classes.
export type EditorTokenKey =
  | "keyword"
  | "literal"
  | "selector-tag"
  | "string"
  | "regexp"
  | "template-variable"
  | "comment"
  | "quote"
  | "number"
  | "symbol"
  | "bullet"
  | "title"
  | "function"
  | "variable"
  | "attr"
  | "attribute"
  | "property"
  | "type"
  | "class"
  | "built_in"
  | "meta";

export type EditorTokens = Record<EditorTokenKey, string>;

export interface ThemePreset {
  id: ThemePresetId;
  label: string;
  description: string;
  appearance: Appearance;
  monacoThemeId: string;
  swatches: ThemeSwatches;
  cssVariables: ThemeCssVariables;
  terminalPalette: TerminalPalette;
  editorTokens: EditorTokens;
}

// In the order of the theme cards.
export const themePresets: readonly ThemePreset[] = [
  {
    id: "default-dark",
    label: "Default Dark",
    description: "Neutral dark workspace theme",
    appearance: "dark",
    monacoThemeId: "kestrow-default-dark",
    swatches: {
      background: "#0a0a0a",
      accent: "#3b82f6",
      terminal: "#5ffa68",
    },
    cssVariables: {
      appEditorBackground: "#0b1117",
      background: "0 0% 7%",
      foreground: "0 0% 98%",
      card: "0 0% 9%",
      cardForeground: "0 0% 98%",
      popover: "0 0% 9%",
      popoverForeground: "0 0% 98%",
      primary: "0 0% 98%",
      primaryForeground: "0 0% 7%",
      secondary: "0 0% 14%",
      secondaryForeground: "0 0% 98%",
      muted: "0 0% 14%",
      mutedForeground: "0 0% 63%",
      accent: "0 0% 14%",
      accentForeground: "0 0% 98%",
      destructive: "0 63% 31%",
      destructiveForeground: "0 0% 98%",
      border: "0 0% 100% / 10%",
      input: "0 0% 100% / 15%",
      ring: "0 0% 34%",
    },
    terminalPalette: {
      background: "#0a0a0a",
      foreground: "#e5e5e5",
      muted: "#9ca3af",
      cursor: "#e5e5e5",
      cursorAccent: "#0a0a0a",
      selectionBackground: "#444444",
      black: "#000000",
      red: "#c91b00",
      green: "#00c200",
      yellow: "#c7c400",
      blue: "#0225c7",
      magenta: "#ca30c7",
      cyan: "#00c5c7",
      white: "#c7c7c7",
      brightBlack: "#686868",
      brightRed: "#ff6e67",
      brightGreen: "#5ffa68",
      brightYellow: "#fffc67",
      brightBlue: "#6871ff",
      brightMagenta: "#ff77ff",
      brightCyan: "#60fdff",
      brightWhite: "#ffffff",
    },
    editorTokens: {
      keyword: "#569cd6",
      literal: "#569cd6",
      "selector-tag": "#569cd6",
      string: "#ce9178",
      regexp: "#ce9178",
      "template-variable": "#ce9178",
      comment: "#6a9955",
      quote: "#6a9955",
      number: "#b5cea8",
      symbol: "#b5cea8",
      bullet: "#b5cea8",
      title: "#dcdcaa",
      function: "#dcdcaa",
      variable: "#9cdcfe",
      attr: "#9cdcfe",
      attribute: "#9cdcfe",
      property: "#9cdcfe",
      type: "#4ec9b0",
      class: "#4ec9b0",
      built_in: "#4ec9b0",
      meta: "#4ec9b0",
    },
  },
  {
    id: "default-light",
    label: "Default Light",
    description: "Neutral light workspace theme",
    appearance: "light",
    monacoThemeId: "kestrow-default-light",
    swatches: {
      background: "#ffffff",
      accent: "#3b82f6",
      terminal: "#00c200",
    },
    cssVariables: {
      appEditorBackground: "#ffffff",
      background: "0 0% 100%",
      foreground: "0 0% 0%",
      card: "0 0% 98%",
      cardForeground: "0 0% 0%",
      popover: "0 0% 98%",
      popoverForeground: "0 0% 0%",
      primary: "0 0% 0%",
      primaryForeground: "0 0% 100%",
      secondary: "0 0% 96%",
      secondaryForeground: "0 0% 0%",
      muted: "0 0% 96%",
      mutedForeground: "0 0% 40%",
      accent: "0 0% 96%",
      accentForeground: "0 0% 0%",
      destructive: "0 63% 31%",
      destructiveForeground: "0 0% 98%",
      border: "0 0% 90%",
      input: "0 0% 90%",
      ring: "0 0% 34%",
    },
    terminalPalette: {
      background: "#ffffff",
      foreground: "#000000",
      muted: "#666666",
      cursor: "#000000",
      cursorAccent: "#ffffff",
      selectionBackground: "#add6ff",
      black: "#000000",
      red: "#c91b00",
      green: "#00c200",
      yellow: "#c7c400",
      blue: "#0125c7",
      magenta: "#ca30c7",
      cyan: "#00c5c7",
      white: "#c7c7c7",
      brightBlack: "#686868",
      brightRed: "#ff6e67",
      brightGreen: "#5ffa68",
      brightYellow: "#fffc67",
      brightBlue: "#6871ff",
      brightMagenta: "#ff77ff",
      brightCyan: "#60fdff",
      brightWhite: "#ffffff",
    },
    editorTokens: {
      keyword: "#0000ff",
      literal: "#0000ff",
      "selector-tag": "#0000ff",
      string: "#a31515",
      regexp: "#a31515",
      "template-variable": "#a31515",
      comment: "#008000",
      quote: "#008000",
      number: "#098658",
      symbol: "#098658",
      bullet: "#098658",
      title: "#795e26",
      function: "#795e26",
      variable: "#001080",
      attr: "#001080",
      attribute: "#001080",
      property: "#001080",
      type: "#267f99",
      class: "#267f99",
      built_in: "#267f99",
      meta: "#267f99",
    },
  },
  {
    id: "ayu-dark",
    label: "Ayu Dark",
    description: "Warm dark Ayu-inspired palette",
    appearance: "dark",
    monacoThemeId: "kestrow-ayu-dark",
    swatches: {
      background: "#0a0e14",
      accent: "#ffb454",
      terminal: "#7fd962",
    },
    cssVariables: {
      appEditorBackground: "#0a0e14",
      background: "220 25% 5%",
      foreground: "40 5% 72%",
      card: "220 20% 8%",
      cardForeground: "40 5% 72%",
      popover: "220 20% 8%",
      popoverForeground: "40 5% 72%",
      primary: "33 100% 66%",
      primaryForeground: "220 25% 5%",
      secondary: "220 15% 12%",
      secondaryForeground: "40 5% 72%",
      muted: "220 15% 12%",
      mutedForeground: "215 10% 50%",
      accent: "220 15% 14%",
      accentForeground: "40 5% 72%",
      destructive: "0 63% 31%",
      destructiveForeground: "0 0% 98%",
      border: "220 15% 18%",
      input: "220 15% 18%",
      ring: "33 100% 66%",
    },
    terminalPalette: {
      background: "#0a0e14",
      foreground: "#b3b1ad",
      muted: "#5c6773",
      cursor: "#ffb454",
      cursorAccent: "#0a0e14",
      selectionBackground: "#253340",
      black: "#1e232b",
      red: "#ea6c73",
      green: "#7fd962",
      yellow: "#f9af4f",
      blue: "#53bdfa",
      magenta: "#cda1fa",
      cyan: "#90e1c6",
      white: "#c7c7c7",
      brightBlack: "#686868",
      brightRed: "#f07178",
      brightGreen: "#aad94c",
      brightYellow: "#ffb454",
      brightBlue: "#59c2ff",
      brightMagenta: "#d2a6ff",
      brightCyan: "#95e6cb",
      brightWhite: "#ffffff",
    },
    editorTokens: {
      keyword: "#ff8f40",
      literal: "#ff8f40",
      "selector-tag": "#ff8f40",
      string: "#aad94c",
      regexp: "#aad94c",
      "template-variable": "#aad94c",
      comment: "#5c6773",
      quote: "#5c6773",
      number: "#d2a6ff",
      symbol: "#d2a6ff",
      bullet: "#d2a6ff",
      title: "#ffb454",
      function: "#ffb454",
      variable: "#bfbdb6",
      attr: "#39bae6",
      attribute: "#39bae6",
      property: "#39bae6",
      type: "#73d0ff",
      class: "#73d0ff",
      built_in: "#f29668",
      meta: "#f29668",
    },
  },
  {
    id: "ayu-mirage",
    label: "Ayu Mirage",
    description: "Muted blue-gray Ayu palette",
    appearance: "dark",
    monacoThemeId: "kestrow-ayu-mirage",
    swatches: {
      background: "#1f2430",
      accent: "#ffcc66",
      terminal: "#bae67f",
    },
    cssVariables: {
      appEditorBackground: "#1f2430",
      background: "220 18% 15%",
      foreground: "40 6% 80%",
      card: "220 16% 18%",
      cardForeground: "40 6% 80%",
      popover: "220 16% 18%",
      popoverForeground: "40 6% 80%",
      primary: "43 100% 70%",
      primaryForeground: "220 18% 15%",
      secondary: "220 14% 22%",
      secondaryForeground: "40 6% 80%",
      muted: "220 14% 22%",
      mutedForeground: "215 10% 55%",
      accent: "220 14% 24%",
      accentForeground: "40 6% 80%",
      destructive: "0 63% 31%",
      destructiveForeground: "0 0% 98%",
      border: "220 12% 28%",
      input: "220 12% 28%",
      ring: "43 100% 70%",
    },
    terminalPalette: {
      background: "#1f2430",
      foreground: "#cccac2",
      muted: "#5c6773",
      cursor: "#ffcc66",
      cursorAccent: "#1f2430",
      selectionBackground: "#33415e",
      black: "#191e2a",
      red: "#f28779",
      green: "#bae67f",
      yellow: "#ffcc66",
      blue: "#73d0ff",
      magenta: "#d4bfff",
      cyan: "#95e6cb",
      white: "#c7c7c7",
      brightBlack: "#686868",
      brightRed: "#f28779",
      brightGreen: "#bae67f",
      brightYellow: "#ffcc66",
      brightBlue: "#73d0ff",
      brightMagenta: "#d4bfff",
      brightCyan: "#95e6cb",
      brightWhite: "#ffffff",
    },
    editorTokens: {
      keyword: "#ffcc66",
      literal: "#ffcc66",
      "selector-tag": "#ffcc66",
      string: "#bae67f",
      regexp: "#bae67f",
      "template-variable": "#bae67f",
      comment: "#5c6773",
      quote: "#5c6773",
      number: "#d4bfff",
      symbol: "#d4bfff",
      bullet: "#d4bfff",
      title: "#ffcc66",
      function: "#ffcc66",
      variable: "#cccac2",
      attr: "#5ccfe6",
      attribute: "#5ccfe6",
      property: "#5ccfe6",
      type: "#73d0ff",
      class: "#73d0ff",
      built_in: "#f28779",
      meta: "#f28779",
    },
  },
  {
    id: "ayu-light",
    label: "Ayu Light",
    description: "Soft light Ayu palette",
    appearance: "light",
    monacoThemeId: "kestrow-ayu-light",
    swatches: {
      background: "#fafafa",
      accent: "#ff9940",
      terminal: "#86b300",
    },
    cssVariables: {
      appEditorBackground: "#fafafa",
      background: "0 0% 98%",
      foreground: "210 8% 38%",
      card: "0 0% 100%",
      cardForeground: "210 8% 38%",
      popover: "0 0% 100%",
      popoverForeground: "210 8% 38%",
      primary: "28 100% 62%",
      primaryForeground: "0 0% 100%",
      secondary: "210 10% 94%",
      secondaryForeground: "210 8% 38%",
      muted: "210 10% 94%",
      mutedForeground: "210 6% 50%",
      accent: "210 10% 92%",
      accentForeground: "210 8% 38%",
      destructive: "0 63% 31%",
      destructiveForeground: "0 0% 98%",
      border: "210 10% 88%",
      input: "210 10% 88%",
      ring: "28 100% 62%",
    },
    terminalPalette: {
      background: "#fafafa",
      foreground: "#575f66",
      muted: "#abb0b6",
      cursor: "#ff9940",
      cursorAccent: "#fafafa",
      selectionBackground: "#d6e7f5",
      black: "#000000",
      red: "#e65050",
      green: "#86b300",
      yellow: "#f29718",
      blue: "#399ee6",
      magenta: "#a37acc",
      cyan: "#4cbf99",
      white: "#c7c7c7",
      brightBlack: "#686868",
      brightRed: "#ff6565",
      brightGreen: "#86b300",
      brightYellow: "#f29718",
      brightBlue: "#399ee6",
      brightMagenta: "#a37acc",
      brightCyan: "#4cbf99",
      brightWhite: "#ffffff",
    },
    editorTokens: {
      keyword: "#fa8d3e",
      literal: "#fa8d3e",
      "selector-tag": "#fa8d3e",
      string: "#86b300",
      regexp: "#86b300",
      "template-variable": "#86b300",
      comment: "#abb0b6",
      quote: "#abb0b6",
      number: "#a37acc",
      symbol: "#a37acc",
      bullet: "#a37acc",
      title: "#f29718",
      function: "#f29718",
      variable: "#575f66",
      attr: "#399ee6",
      attribute: "#399ee6",
      property: "#399ee6",
      type: "#55b4d4",
      class: "#55b4d4",
      built_in: "#ed9366",
      meta: "#ed9366",
    },
  },
];

export function getThemePreset(id: string): ThemePreset | undefined {
  return themePresets.find((preset) => preset.id === id);
}
