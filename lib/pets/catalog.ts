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

export function findPetManifest(id: string): PetManifest | undefined {
  return petCatalog.find((entry) => entry.id === id);
}

/** Every sheet: 8 columns x 9 rows of 192 x 208 cells, no margins. */
export const spriteSheetLayout = {
  width: 1536,
  height: 1872,
  columns: 8,
  rows: 9,
  cellWidth: 192,
  cellHeight: 208,
} as const;

export type PetAnimationState =
  | "idle"
  | "running-right"
  | "running-left"
  | "waving"
  | "jumping"
  | "failed"
  | "waiting"
  | "running"
  | "review";

/** The sheet row of each state. */
export const petAnimationRows: Record<PetAnimationState, number> = {
  idle: 0,
  "running-right": 1,
  "running-left": 2,
  waving: 3,
  jumping: 4,
  failed: 5,
  waiting: 6,
  running: 7,
  review: 8,
};

/** The frames of each state, in columns 0 onwards of its row; later cells are clear. */
export const petFrameCounts: Record<PetAnimationState, number> = {
  idle: 6,
  "running-right": 8,
  "running-left": 8,
  waving: 4,
  jumping: 5,
  failed: 8,
  waiting: 6,
  running: 6,
  review: 6,
};

export interface PetContentSize {
  width: number;
  height: number;
}

export interface PetWindowSize extends PetContentSize {
  contentWidth: number;
  contentHeight: number;
}

/** One cell at `scale`, in logical pixels. */
export function getPetContentSize(scale: number): PetContentSize {
  return {
    width: Math.round(spriteSheetLayout.cellWidth * scale),
    height: Math.round(spriteSheetLayout.cellHeight * scale),
  };
}

/** The pet window: the cell with a 2-pixel margin on every side. */
export function getPetWindowSize(scale: number): PetWindowSize {
  const content = getPetContentSize(scale);
  return {
    width: content.width + 4,
    height: content.height + 4,
    contentWidth: content.width,
    contentHeight: content.height,
  };
}

/** The scale that draws a cell `height` pixels high. */
export function getPetPreviewScale(height = 64): number {
  return height / spriteSheetLayout.cellHeight;
}

export function getPetFrameCount(state: PetAnimationState): number {
  return petFrameCounts[state];
}
