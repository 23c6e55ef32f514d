import { cn } from "@/lib/cn";
import type { FileChange } from "@/lib/project";
import { toneText } from "@/lib/theme/tones";

/** The colours of a change's marks, in the review drawer and Git Lens alike. */
export const changeTones = { added: toneText.green, deleted: toneText.red } as const;

/** A file's status letter is red for a deletion and green for every other change. */
export function statusTone(status: string): string {
  return status.includes("D") ? changeTones.deleted : changeTones.added;
}

/**
 * "+" and the added lines in green, or "-" and the deleted lines in red; for a file whose lines git does not
 * count (a binary one, `count` null) the "-" git shows in their place.
 */
export function LineCount({ kind, count }: { kind: keyof typeof changeTones; count: number | null }) {
  return (
    <span className={cn("shrink-0", changeTones[kind])}>
      {count === null ? "-" : `${kind === "added" ? "+" : "-"}${count}`}
    </span>
  );
}

/** A change's two counts, as git shows them. */
export function ChangeCounts({ change }: { change: FileChange }) {
  return (
    <>
      <LineCount kind="added" count={change.isBinary ? null : change.additions} />
      <LineCount kind="deleted" count={change.isBinary ? null : change.deletions} />
    </>
  );
}
