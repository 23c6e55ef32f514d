// The shape of a pet's parts, for the tests that read the generator.

export type Grid = string[];

export interface PetArt {
  id: string;
  displayName: string;
  description: string;
  kind?: "animal" | "person";
  palette: Record<string, string>;
  body: Grid;
  eyes: [number, number][];
  mouth?: [number, number];
  legs: { stand: Grid; tuck?: Grid; run: Grid[] };
  arm: Grid[];
  armAt: [number, number];
  extra: { at: [number, number]; behind: boolean; poses: Grid[] };
}

export interface Frame {
  dx?: number;
  dy?: number;
}
