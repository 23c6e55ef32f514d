import { existsSync } from "node:fs";
import { resolve } from "node:path";
import { expect, it } from "vitest";
import { layoutStyles } from "@/app/layout-styles";

it("declares only font files that the app ships", () => {
  const files = [...layoutStyles.matchAll(/url\("\/font\/([^"]+)"\)/g)].map((match) => match[1]);
  expect(files).toHaveLength(3);
  for (const file of files) expect(existsSync(resolve("public/font", file)), file).toBe(true);
});
