// Writes each pet's sprite sheet and descriptor into public/pets/<id>/. The sheet is composed here, written
// as PAM and encoded by cwebp as lossless WebP that keeps the exact colour of clear pixels. Run with node
// from anywhere; needs Debian's webp package.

import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { composeSheet, pam } from "./compose.mjs";
import { pets } from "./pets.mjs";

/** The descriptor file of a pet, as written beside its sheet. */
export function descriptorText(pet) {
  const descriptor = {
    id: pet.id,
    displayName: pet.displayName,
    description: pet.description,
    spritesheetPath: "spritesheet.webp",
    ...(pet.kind && { kind: pet.kind }),
  };
  return `${JSON.stringify(descriptor, null, 2)}\n`;
}

function main() {
  const publicPets = fileURLToPath(new URL("../../public/pets/", import.meta.url));
  const scratch = mkdtempSync(join(tmpdir(), "kestrow-pets-"));
  try {
    for (const pet of pets) {
      const folder = join(publicPets, pet.id);
      mkdirSync(folder, { recursive: true });
      const image = join(scratch, `${pet.id}.pam`);
      writeFileSync(image, pam(composeSheet(pet)));
      execFileSync("cwebp", ["-quiet", "-lossless", "-exact", "-metadata", "none", image, "-o", join(folder, "spritesheet.webp")]);
      writeFileSync(join(folder, "pet.json"), descriptorText(pet));
    }
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) main();
