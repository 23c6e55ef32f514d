// Editor language ids by file extension, for every viewer and editor of the app; anything else is plain text.
const LANGUAGES: Record<string, string> = {
  ts: "typescript",
  tsx: "typescript",
  js: "javascript",
  jsx: "javascript",
  mjs: "javascript",
  cjs: "javascript",
  json: "json",
  css: "css",
  scss: "scss",
  sass: "scss",
  html: "html",
  md: "markdown",
  mdx: "markdown",
  rs: "rust",
  py: "python",
  go: "go",
  java: "java",
  kt: "kotlin",
  kts: "kotlin",
  cs: "csharp",
  c: "c",
  h: "c",
  cpp: "cpp",
  cc: "cpp",
  cxx: "cpp",
  hpp: "cpp",
  php: "php",
  rb: "ruby",
  xml: "xml",
  svg: "xml",
  sql: "sql",
  yml: "yaml",
  yaml: "yaml",
  toml: "ini",
  properties: "ini",
  env: "ini",
  sh: "shell",
  bash: "shell",
  zsh: "shell",
};

/**
 * The language of a path by the text after its last ".", in any case; a path without "." is looked up whole.
 * Own entries only: "x.constructor" is plain text, not the table's constructor.
 */
export function getEditorLanguage(path: string): string {
  const extension = path.slice(path.lastIndexOf(".") + 1).toLowerCase();
  return Object.hasOwn(LANGUAGES, extension) ? LANGUAGES[extension] : "plaintext";
}
