// The editor language of a file, from the text after the last "." of its path.
const languageByExtension: Record<string, string> = {
  ts: "typescript",
  tsx: "typescript",
  js: "javascript",
  jsx: "javascript",
  mjs: "javascript",
  cjs: "javascript",
  json: "json",
  css: "css",
  md: "markdown",
  mdx: "markdown",
  rs: "rust",
  py: "python",
  go: "go",
  yml: "yaml",
  yaml: "yaml",
  sh: "shell",
  bash: "shell",
  zsh: "shell",
};

export function editorLanguageForPath(path: string): string {
  const dot = path.lastIndexOf(".");
  if (dot < 0) return "plaintext";
  const extension = path.slice(dot + 1).toLowerCase();
  // Own entries only: "x.constructor" is plain text, not the object's constructor.
  return Object.hasOwn(languageByExtension, extension) ? languageByExtension[extension] : "plaintext";
}
