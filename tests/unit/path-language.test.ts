import { describe, expect, it } from "vitest";
import { editorLanguageForPath } from "@/lib/path-language";

describe("editorLanguageForPath", () => {
  it.each([
    ["src/app.tsx", "typescript"],
    ["README.MD", "markdown"],
    ["archive.tar.gz", "plaintext"],
    ["Makefile", "plaintext"],
    ["x.constructor", "plaintext"],
    ["x.toString", "plaintext"],
    ["x.__proto__", "plaintext"],
  ])("%s is %s", (path, language) => {
    expect(editorLanguageForPath(path)).toBe(language);
  });
});
