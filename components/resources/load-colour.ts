import { toneText } from "@/lib/theme/tones";

/** The colour of a load figure in percent, chosen from the unrounded value: above 80 red, above 50 yellow. */
export function loadColour(percent: number): string {
  if (percent > 80) return toneText.red;
  if (percent > 50) return toneText.yellow;
  return toneText.green;
}
