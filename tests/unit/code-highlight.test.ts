import { describe, expect, it } from "vitest";
import { highlightLine, type HighlightToken } from "@/lib/code-highlight";

// Only the coloured pieces, as "kind:text".
const coloured = (tokens: HighlightToken[]) =>
  tokens.filter((token) => token.kind !== null).map((token) => `${token.kind}:${token.text}`);

describe("highlightLine", () => {
  it.each<[string, string, string, string[]]>([
    ["keywords, literals and types", "typescript", "const x: number = null", ["keyword:const", "type:number", "literal:null"]],
    ["capitalised words are types, None a literal", "python", "Foo HTTPServer None nada", ["type:Foo", "type:HTTPServer", "literal:None"]],
    ["a hexadecimal literal gets no number colour", "c", "0x1F 12 3.5", ["number:12", "number:3.5"]],
    ["an at-sign with a name is meta", "java", "@Override public", ["meta:@Override", "keyword:public"]],
    ["strings of three quote kinds, escapes inside", "javascript", `"a\\"b" 'c' \`d\``, [`string:"a\\"b"`, "string:'c'", "string:`d`"]],
    ["an unterminated quote is no string", "javascript", `"open if`, ["keyword:if"]],
    ["a hash in a Python string starts a comment", "python", `s = "a#b"`, [`comment:#b"`]],
    ["a URL in a JavaScript string starts a comment", "javascript", `u = "http://x"`, [`comment://x"`]],
    ["a hash is no comment in JavaScript", "javascript", "a # b", []],
    ["a shell comment", "shell", "echo hi # note", ["comment:# note"]],
    ["a YAML key line gets no comment", "yaml", `  key: "v" # c`, ["attr:key:", `string:"v"`]],
    ["a YAML line without a key", "yaml", "- item # c", ["comment:# c"]],
  ])("%s", (_name, language, line, expected) => {
    expect(coloured(highlightLine(line, language))).toEqual(expected);
  });

  it("gives back the whole line, pieces in order", () => {
    const line = `  @dec fn("s", 'q', 42) // done`;
    expect(highlightLine(line, "typescript").map((token) => token.text).join("")).toBe(line);
  });

  it("draws an empty line as one space", () => {
    expect(highlightLine("", "typescript")).toEqual([{ text: " ", kind: null }]);
  });
});
