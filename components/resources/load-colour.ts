/** The colour of a load figure in percent, chosen from the unrounded value: above 80 red, above 50 yellow. */
export function loadColour(percent: number): string {
  if (percent > 80) return "text-red-500";
  if (percent > 50) return "text-yellow-500";
  return "text-green-500";
}
