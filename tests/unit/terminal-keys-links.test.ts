import { describe, expect, it } from "vitest";
import { isCopyKey } from "@/components/terminal/selection-clipboard";
import { opensOutside } from "@/components/terminal/terminal-links";

const key = (key: string, mods: Partial<Record<"ctrlKey" | "shiftKey" | "altKey" | "metaKey", boolean>> = {}) => ({
  key,
  ctrlKey: false,
  shiftKey: false,
  altKey: false,
  metaKey: false,
  ...mods,
});

describe("the keys that copy a terminal's selection", () => {
  it.each([
    ["Ctrl+Shift+C", key("C", { ctrlKey: true, shiftKey: true }), true],
    ["Ctrl+Insert", key("Insert", { ctrlKey: true }), true],
    ["Ctrl+C, the interrupt", key("c", { ctrlKey: true }), false],
    ["Shift+Insert, a paste", key("Insert", { shiftKey: true }), false],
    ["Ctrl+Alt+Shift+C", key("C", { ctrlKey: true, shiftKey: true, altKey: true }), false],
    ["Ctrl+Shift+V", key("V", { ctrlKey: true, shiftKey: true }), false],
  ])("%s", (_name, event, copies) => {
    expect(isCopyKey(event)).toBe(copies);
  });
});

describe("the links a terminal opens outside the app", () => {
  it.each([
    ["https://example.invalid/a?b=1", true],
    ["HTTP://example.invalid", true],
    ["mailto:someone@example.invalid", true],
    ["file:///etc/passwd", false],
    ["javascript:alert(1)", false],
    ["kestrow://app/index.html", false],
    ["not a url", false],
  ])("%s", (uri, opens) => {
    expect(opensOutside(uri)).toBe(opens);
  });
});
