// Six badge styles for ref names; a name always gets the same one, so "main" keeps its colour in every row.
const refBadgeClasses = [
  "border-emerald-400/35 bg-emerald-400/10 text-emerald-200",
  "border-sky-400/35 bg-sky-400/10 text-sky-200",
  "border-violet-400/35 bg-violet-400/10 text-violet-200",
  "border-amber-400/35 bg-amber-400/10 text-amber-200",
  "border-pink-400/35 bg-pink-400/10 text-pink-200",
  "border-cyan-400/35 bg-cyan-400/10 text-cyan-200",
];

/** The style of a ref badge, from a 31-multiplier hash over the text's UTF-16 code units. */
export function refBadgeClass(ref: string): string {
  let hash = 0;
  for (let index = 0; index < ref.length; index += 1) {
    hash = (Math.imul(31, hash) + ref.charCodeAt(index)) >>> 0;
  }
  return refBadgeClasses[hash % refBadgeClasses.length];
}
