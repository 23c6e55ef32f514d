import type { PetArt } from "./pet";

export const pets: PetArt[];
