import type { EditorTokenKey } from "./theme/presets";

// A light highlighter for the read-only viewers: one regular-expression scan per line, no grammar. Colours
// come from the preset's editor tokens under these kinds.
export const HIGHLIGHT_KINDS = ["meta", "string", "number", "keyword", "literal", "type", "attr", "comment"] as const satisfies readonly EditorTokenKey[];
export type HighlightKind = (typeof HIGHLIGHT_KINDS)[number];

/** A piece of a line; a piece without a kind takes the viewer's foreground. */
export interface HighlightToken {
  text: string;
  kind: HighlightKind | null;
}

const KEYWORDS = new Set([
  "abstract", "as", "async", "await", "break", "case", "catch", "class", "const", "continue", "default", "def",
  "do", "else", "enum", "export", "extends", "final", "finally", "for", "from", "func", "function", "if",
  "implements", "import", "in", "interface", "let", "match", "new", "package", "private", "protected", "public",
  "return", "static", "struct", "switch", "throws", "try", "type", "use", "var", "void", "while",
]);
const LITERALS = new Set(["false", "null", "None", "none", "nil", "true", "undefined"]);
const TYPES = new Set([
  "boolean", "Boolean", "char", "double", "Double", "float", "Float", "int", "Integer", "long", "Long", "number",
  "String", "string",
]);
const CAPITALISED = /^[A-Z][A-Za-z0-9_]*$/;

// Alternatives in priority order; at one position the first that matches wins.
const TOKEN = new RegExp(
  [
    /(@[A-Za-z_][\w$]*)/.source,
    /("(?:\\.|[^"\\])*"|'(?:\\.|[^'\\])*'|`(?:\\.|[^`\\])*`)/.source,
    /(\b\d+(?:\.\d+)?\b)/.source,
    /(\b[A-Za-z_$][\w$]*\b)/.source,
  ].join("|"),
  "g",
);

const HASH_COMMENT_LANGUAGES = new Set(["yaml", "shell", "python", "ruby"]);
const YAML_KEY = /^(\s*)([^#:\s][^:#]*:)(.*)$/;

function wordKind(word: string): HighlightKind | null {
  if (KEYWORDS.has(word)) return "keyword";
  if (LITERALS.has(word)) return "literal";
  if (TYPES.has(word) || CAPITALISED.test(word)) return "type";
  return null;
}

export function tokenizeLine(text: string): HighlightToken[] {
  const tokens: HighlightToken[] = [];
  let last = 0;
  for (const match of text.matchAll(TOKEN)) {
    if (match.index > last) tokens.push({ text: text.slice(last, match.index), kind: null });
    const [piece, meta, string, number] = match;
    const kind: HighlightKind | null =
      meta !== undefined ? "meta" : string !== undefined ? "string" : number !== undefined ? "number" : wordKind(piece);
    tokens.push({ text: piece, kind });
    last = match.index + piece.length;
  }
  if (last < text.length) tokens.push({ text: text.slice(last), kind: null });
  return tokens;
}

/**
 * The pieces of one line. An empty line is one space so its row keeps its height. The comment marker is found
 * as plain text, so a marker inside a string also starts a comment; a YAML key line gets no comment.
 */
export function highlightLine(line: string, language: string): HighlightToken[] {
  if (line === "") return [{ text: " ", kind: null }];
  if (language === "yaml") {
    const key = YAML_KEY.exec(line);
    if (key) {
      const indent: HighlightToken[] = key[1] === "" ? [] : [{ text: key[1], kind: null }];
      return [...indent, { text: key[2], kind: "attr" }, ...tokenizeLine(key[3])];
    }
  }
  const marker = line.indexOf(HASH_COMMENT_LANGUAGES.has(language) ? "#" : "//");
  if (marker < 0) return tokenizeLine(line);
  return [...tokenizeLine(line.slice(0, marker)), { text: line.slice(marker), kind: "comment" }];
}
