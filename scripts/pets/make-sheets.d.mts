import type { PetArt } from "./pet";

export function descriptorText(pet: PetArt): string;
