// @vitest-environment node
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { petCatalog, petFrameCounts, petAnimationRows, spriteSheetLayout } from "@/lib/pets/catalog";
import { artOutsideCell, CELL_HEIGHT, CELL_WIDTH, composeSheet, SHEET_WIDTH, sheetRows } from "@/scripts/pets/compose.mjs";
import { descriptorText } from "@/scripts/pets/make-sheets.mjs";
import { pets } from "@/scripts/pets/pets.mjs";

const folder = (id: string) => new URL(`../../public/pets/${id}/`, import.meta.url);

// The RGBA bytes after a PAM header.
function pamPixels(bytes: Buffer): Uint8Array {
  const end = bytes.indexOf("ENDHDR\n") + "ENDHDR\n".length;
  return new Uint8Array(bytes.buffer, bytes.byteOffset + end, bytes.length - end);
}

function cell(pixels: Uint8Array, row: number, column: number): Uint8Array {
  const out = new Uint8Array(CELL_WIDTH * CELL_HEIGHT * 4);
  for (let y = 0; y < CELL_HEIGHT; y++) {
    const start = ((row * CELL_HEIGHT + y) * SHEET_WIDTH + column * CELL_WIDTH) * 4;
    out.set(pixels.subarray(start, start + CELL_WIDTH * 4), y * CELL_WIDTH * 4);
  }
  return out;
}

const sheets = new Map<string, Uint8Array>();
function sheetOf(pet: (typeof pets)[number]): Uint8Array {
  if (!sheets.has(pet.id)) sheets.set(pet.id, composeSheet(pet));
  return sheets.get(pet.id)!;
}

const sameBytes = (a: Uint8Array, b: Uint8Array) => Buffer.compare(Buffer.from(a), Buffer.from(b)) === 0;

describe("the pet sheets", { timeout: 60_000 }, () => {
  it("are drawn for exactly the catalogue's pets, with the sheet's rows and frame counts", () => {
    expect(pets.map((pet) => pet.id)).toEqual(petCatalog.map((entry) => entry.id));
    expect(sheetRows.map(([state]) => petAnimationRows[state as keyof typeof petAnimationRows])).toEqual([0, 1, 2, 3, 4, 5, 6, 7, 8]);
    for (const [state, frames] of sheetRows) expect(frames.length, state).toBe(petFrameCounts[state as keyof typeof petFrameCounts]);
  });

  it.each(petCatalog.map((entry) => entry.id))("%s: lossless WebP with alpha, 1536 x 1872, holding the generator's pixels", (id) => {
    const webp = readFileSync(new URL("spritesheet.webp", folder(id)));
    expect(webp.toString("ascii", 0, 4)).toBe("RIFF");
    expect(webp.toString("ascii", 8, 16)).toBe("WEBPVP8L");
    expect(webp[20]).toBe(0x2f);
    const bits = webp.readUInt32LE(21);
    expect((bits & 0x3fff) + 1).toBe(spriteSheetLayout.width);
    expect(((bits >>> 14) & 0x3fff) + 1).toBe(spriteSheetLayout.height);
    expect((bits >>> 28) & 1).toBe(1);

    const decoded = pamPixels(execFileSync("dwebp", ["-quiet", "-pam", "-o", "-", "--", new URL("spritesheet.webp", folder(id)).pathname], {
        maxBuffer: 64 * 1024 * 1024,
      }));
    const pet = pets.find((entry) => entry.id === id)!;
    expect(sameBytes(decoded, sheetOf(pet))).toBe(true);
  });

  it.each(pets.map((pet) => [pet.id, pet] as const))("%s: frames move from one to the next, empty cells are clear", (_, pet) => {
    const pixels = sheetOf(pet);
    const clear = new Uint8Array(CELL_WIDTH * CELL_HEIGHT * 4);
    sheetRows.forEach(([state, frames], row) => {
      for (let column = 0; column < 8; column++) {
        const here = cell(pixels, row, column);
        if (column >= frames.length) {
          expect(sameBytes(here, clear), `${state} ${column}`).toBe(true);
          continue;
        }
        expect(sameBytes(here, clear), `${state} ${column}`).toBe(false);
        if (column > 0) expect(sameBytes(here, cell(pixels, row, column - 1)), `${state} ${column}`).toBe(false);
      }
    });
  });

  // The sheet cuts each frame at its cell's edges, so art drawn past them would be lost without a trace.
  it.each(pets.map((pet) => [pet.id, pet] as const))("%s: every frame's art lies inside its cell", (_, pet) => {
    const outside = sheetRows.flatMap(([state, frames]) =>
      frames.flatMap((frame, column) => artOutsideCell(pet, frame).map(([x, y]) => `${state} ${column}: ${x}, ${y}`)),
    );
    expect(outside).toEqual([]);
  });

  it("keeps every art pixel a block of at least 4 x 4 sheet pixels", () => {
    const words = new Uint32Array(sheetOf(pets[0]).buffer);
    const at = (x: number, y: number) => words[y * SHEET_WIDTH + x];
    // Along sampled rows and columns, every change of colour falls on a multiple of 4.
    for (let y = 0; y < spriteSheetLayout.height; y += 7) {
      for (let x = 1; x < SHEET_WIDTH; x++) if (at(x, y) !== at(x - 1, y)) expect(x % 4).toBe(0);
    }
    for (let x = 0; x < SHEET_WIDTH; x += 7) {
      for (let y = 1; y < spriteSheetLayout.height; y++) if (at(x, y) !== at(x, y - 1)) expect(y % 4).toBe(0);
    }
  });

  it.each(petCatalog.map((entry) => [entry.id, entry] as const))("%s: pet.json names its own folder and sheet", (id, entry) => {
    const text = readFileSync(new URL("pet.json", folder(id)), "utf8");
    const pet = pets.find((candidate) => candidate.id === id)!;
    expect(text).toBe(descriptorText(pet));
    const descriptor = JSON.parse(text);
    expect(Object.keys(descriptor)).toEqual(["id", "displayName", "description", "spritesheetPath", ...(entry.kind ? ["kind"] : [])]);
    expect(descriptor).toMatchObject({ id, displayName: entry.displayName, spritesheetPath: "spritesheet.webp" });
    expect(descriptor.kind).toBe(entry.kind);
  });
});
