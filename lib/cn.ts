import { clsx, type ClassValue } from "clsx";
import { twMerge } from "tailwind-merge";

// Joins class values and lets a later utility class override an earlier one of the same property group.
export function cn(...inputs: ClassValue[]): string {
  return twMerge(clsx(inputs));
}
