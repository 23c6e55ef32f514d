import type { Frame, PetArt } from "./pet";

export const CELL_WIDTH: number;
export const CELL_HEIGHT: number;
export const SHEET_WIDTH: number;
export const sheetRows: [string, Frame[]][];
export function composeSheet(pet: PetArt): Uint8Array;
export function pam(pixels: Uint8Array): Uint8Array;
export function artOutsideCell(pet: PetArt, frame: Frame): [number, number][];
