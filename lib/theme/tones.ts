/**
 * The app's own status colours, as the stylesheet defines them for each appearance (app/tones.css). A chip or
 * badge is its tone's text over its tone's 15 % tint; each class is written out whole so that the styling
 * framework finds it in the source.
 */
export type Tone =
  | "green"
  | "emerald"
  | "yellow"
  | "amber"
  | "orange"
  | "red"
  | "pink"
  | "violet"
  | "indigo"
  | "blue"
  | "sky"
  | "cyan";

export const toneChip: Record<Tone, string> = {
  green: "border-tone-green/35 bg-tone-green/15 text-tone-green",
  emerald: "border-tone-emerald/35 bg-tone-emerald/15 text-tone-emerald",
  yellow: "border-tone-yellow/35 bg-tone-yellow/15 text-tone-yellow",
  amber: "border-tone-amber/35 bg-tone-amber/15 text-tone-amber",
  orange: "border-tone-orange/35 bg-tone-orange/15 text-tone-orange",
  red: "border-tone-red/35 bg-tone-red/15 text-tone-red",
  pink: "border-tone-pink/35 bg-tone-pink/15 text-tone-pink",
  violet: "border-tone-violet/35 bg-tone-violet/15 text-tone-violet",
  indigo: "border-tone-indigo/35 bg-tone-indigo/15 text-tone-indigo",
  blue: "border-tone-blue/35 bg-tone-blue/15 text-tone-blue",
  sky: "border-tone-sky/35 bg-tone-sky/15 text-tone-sky",
  cyan: "border-tone-cyan/35 bg-tone-cyan/15 text-tone-cyan",
};

/** A tone's text alone, for figures and marks drawn on the surface itself. */
export const toneText: Record<Tone, string> = {
  green: "text-tone-green",
  emerald: "text-tone-emerald",
  yellow: "text-tone-yellow",
  amber: "text-tone-amber",
  orange: "text-tone-orange",
  red: "text-tone-red",
  pink: "text-tone-pink",
  violet: "text-tone-violet",
  indigo: "text-tone-indigo",
  blue: "text-tone-blue",
  sky: "text-tone-sky",
  cyan: "text-tone-cyan",
};

/**
 * Buttons filled with a shade of the framework's palette, whose white label reads at 4.5:1 on the fill in every
 * theme, hovered too: a darker shade under the pointer, where a lighter one would take the label below it.
 */
export const solidFill = {
  blue: "bg-blue-600 text-white hover:bg-blue-700",
  emerald: "bg-emerald-700 text-white",
  green: "bg-green-700 text-white hover:bg-green-800",
  red: "bg-red-600 text-white hover:bg-red-700",
};
