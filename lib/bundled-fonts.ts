// The fonts the app ships (the terminals' and the interface's), declared from script into the document's font
// set instead of by @font-face rules in a style sheet. This web view makes the font data of every @font-face
// rule anew (a font file opened again, its shaping tables built again) each time the page's style sheets are
// rebuilt, which every removed or rewritten style element causes (each terminal widget and the code editor
// remove theirs when they go), and never frees the old: about 1.7 MB each time. Faces in the font set are
// left as they are by a rebuild.
export const BUNDLED_FONT_FACES = [
  { family: "MesloLGS NF", file: "MesloLGS-NF.ttf", weight: "normal", style: "normal" },
  { family: "Cascadia Code", file: "CascadiaCode-VariableFont_wght.ttf", weight: "100 700", style: "normal" },
  { family: "Cascadia Code", file: "CascadiaCode-Italic-VariableFont_wght.ttf", weight: "100 700", style: "italic" },
] as const;

let registered = false;

/** Adds the bundled faces to the page's font set once; each file loads when text first needs it. */
export function registerBundledFonts(): void {
  // Pre-rendering has no document.
  if (registered || typeof document === "undefined") return;
  registered = true;
  for (const { family, file, weight, style } of BUNDLED_FONT_FACES)
    document.fonts.add(new FontFace(family, `url("/font/${file}") format("truetype")`, { weight, style, display: "swap" }));
}
