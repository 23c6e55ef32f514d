import { existsSync } from "node:fs";
import { resolve } from "node:path";
import { expect, it, vi } from "vitest";
import { layoutStyles } from "@/app/layout-styles";
import { registerBundledFonts } from "@/lib/bundled-fonts";

// The fonts go into the document's font set, never into a style sheet, where this web view would make their
// font data anew at every rebuild of the page's sheets and keep the old.
it("declares only font files that the app ships, once, in the font set and in no style sheet", () => {
  const added: { family: string; source: string; descriptors: FontFaceDescriptors }[] = [];
  vi.stubGlobal(
    "FontFace",
    class {
      constructor(family: string, source: string, descriptors: FontFaceDescriptors) {
        added.push({ family, source, descriptors });
      }
    },
  );
  Object.defineProperty(document, "fonts", { configurable: true, value: { add: () => undefined } });
  registerBundledFonts();
  registerBundledFonts();

  const files = added.map(({ source }) => /^url\("\/font\/([^"]+)"\) format\("truetype"\)$/.exec(source)?.[1]);
  expect(files).toHaveLength(3);
  for (const file of files) expect(existsSync(resolve("public/font", file ?? "")), file).toBe(true);
  expect(added.map(({ family, descriptors }) => [family, descriptors.style])).toEqual([
    ["MesloLGS NF", "normal"],
    ["Cascadia Code", "normal"],
    ["Cascadia Code", "italic"],
  ]);
  expect(layoutStyles).not.toContain("@font-face");
  vi.unstubAllGlobals();
});
