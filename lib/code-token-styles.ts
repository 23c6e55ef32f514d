import type { CSSProperties } from "react";
import { HIGHLIGHT_KINDS, type HighlightKind } from "./code-highlight";
import type { EditorTokens } from "./theme/presets";

// How the highlighter's colours reach its spans: the viewer frame holds one variable per kind, a span
// names its kind in a class, and one global rule per kind joins the two. Spans with a shared class style
// far faster than spans that each carry an inline style, which matters with thousands of lines.

const variable = (kind: HighlightKind) => `--code-token-${kind}`;

export const tokenClass = (kind: HighlightKind) => `code-token-${kind}`;

/** The frame's inline style that sets each kind's colour from the preset's editor tokens. */
export function tokenColourVariables(editorTokens: EditorTokens): CSSProperties {
  return Object.fromEntries(HIGHLIGHT_KINDS.map((kind) => [variable(kind), editorTokens[kind]]));
}

export const tokenRules =
  HIGHLIGHT_KINDS.map((kind: HighlightKind) => `.${tokenClass(kind)}{color:var(${variable(kind)})}`).join("") +
  `.${tokenClass("comment")}{font-style:italic}`;
