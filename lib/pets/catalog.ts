// The pets a user can choose, in the fixed order of the Pet tab; the first is the default pet.

export interface PetManifest {
  id: string;
  displayName: string;
  description: string;
  kind?: "animal" | "person";
  spritesheetUrl: string;
}

function pet(id: string, displayName: string, description: string, kind?: PetManifest["kind"]): PetManifest {
  return { id, displayName, description, ...(kind && { kind }), spritesheetUrl: `/pets/${id}/spritesheet.webp` };
}

export const petCatalog: readonly PetManifest[] = [
  pet("quillop", "Quillop", "A small ink-blot sprite that bobs beside the terminal."),
  pet("mervitt", "Mervitt", "A plump striped cat that naps between runs.", "animal"),
  pet("sorvane", "Sorvane", "A fluffy grey fox with a curled tail.", "animal"),
  pet("brimmel", "Brimmel", "A small knight in an oversized helmet.", "person"),
  pet("yalvinde", "Yalvinde", "A tiny wizard apprentice with a lantern.", "person"),
];

export const petIds = petCatalog.map((entry) => entry.id) as [string, ...string[]];

export const defaultPetId = petIds[0];
