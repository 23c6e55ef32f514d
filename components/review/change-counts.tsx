import { cn } from "@/lib/cn";
import { toneText } from "@/lib/theme/tones";

/** The colours of a change's marks, in the review drawer and Git Lens alike. */
export const changeTones = { added: toneText.green, deleted: toneText.red } as const;

/** A file's status letter is red for a deletion and green for every other change. */
export function statusTone(status: string): string {
  return status.includes("D") ? changeTones.deleted : changeTones.added;
}

/** "+" and the added lines in green, or "-" and the deleted lines in red. */
export function LineCount({ kind, count }: { kind: keyof typeof changeTones; count: number }) {
  return (
    <span className={cn("shrink-0", changeTones[kind])}>
      {kind === "added" ? "+" : "-"}
      {count}
    </span>
  );
}
