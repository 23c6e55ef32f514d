import { expect, it } from "vitest";
import { isReloadKey } from "@/components/frame/use-reload-key";

const press = (key: string, modifiers: { ctrlKey?: boolean; metaKey?: boolean } = {}) => ({
  key,
  ctrlKey: modifiers.ctrlKey ?? false,
  metaKey: modifiers.metaKey ?? false,
});

it.each([
  ["Linux x86_64", press("r", { ctrlKey: true }), true],
  ["Linux x86_64", press("R", { ctrlKey: true }), false],
  ["Linux x86_64", press("r", { metaKey: true }), false],
  ["Linux x86_64", press("r"), false],
  ["MacIntel", press("r", { metaKey: true }), true],
  ["MacIntel", press("r", { ctrlKey: true }), false],
  ["macintosh", press("r", { metaKey: true }), true],
])("on %s, %j reloads: %s", (platform, event, reloads) => {
  expect(isReloadKey(event, platform)).toBe(reloads);
});
