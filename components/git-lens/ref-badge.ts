import { toneChip } from "@/lib/theme/tones";

// Six badge styles for ref names; a name always gets the same one, so "main" keeps its colour in every row.
export const refBadgeClasses = [
  toneChip.emerald,
  toneChip.sky,
  toneChip.violet,
  toneChip.amber,
  toneChip.pink,
  toneChip.cyan,
];

/** The style of a ref badge, from a 31-multiplier hash over the text's UTF-16 code units. */
export function refBadgeClass(ref: string): string {
  let hash = 0;
  for (let index = 0; index < ref.length; index += 1) {
    hash = (Math.imul(31, hash) + ref.charCodeAt(index)) >>> 0;
  }
  return refBadgeClasses[hash % refBadgeClasses.length];
}
