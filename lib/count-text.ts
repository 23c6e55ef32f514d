/** A count with its noun, singular for exactly one: "1 commit", "0 commits", "3 branches". */
export function countText(count: number, singular: string, plural = `${singular}s`): string {
  return `${count} ${count === 1 ? singular : plural}`;
}
