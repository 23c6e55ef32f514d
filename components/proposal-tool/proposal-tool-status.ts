import { create } from "zustand";
import { openspecVersion } from "@/lib/tools";

interface OpenSpecStatus {
  /** Whether the OpenSpec tool is installed: null until a check or an install has told. */
  installed: boolean | null;
  /** Counts what was learnt, so that a check overtaken by a newer answer (an install) keeps nothing. */
  learnt: number;
}

/**
 * What the page knows of the OpenSpec tool, one record for every place that shows it: the OpenSpec dialog,
 * wherever it was opened from, and the New Workspace dialog's "Initialize OpenSpec".
 */
export const useOpenSpecStatus = create<OpenSpecStatus>(() => ({ installed: null, learnt: 0 }));

/** Stores whether the tool is installed, as a check answered or an install ended. */
export function learnOpenSpecInstalled(installed: boolean): void {
  useOpenSpecStatus.setState(({ learnt }) => ({ installed, learnt: learnt + 1 }));
}

/** The installed version, or null; a failed check counts as none. */
export async function readOpenSpecVersion(): Promise<string | null> {
  try {
    const version = await openspecVersion();
    return typeof version === "string" && version !== "" ? version : null;
  } catch {
    return null;
  }
}

/**
 * A check of the tool to run later (when the page is idle). It asks and stores the answer only while nothing
 * was learnt since it was planned: a check planned before an install ended would otherwise undo it.
 * `isCurrent` says whether its asker still wants the answer.
 */
export function planOpenSpecCheck(): (isCurrent: () => boolean) => Promise<void> {
  const planned = useOpenSpecStatus.getState().learnt;
  const isNewest = () => useOpenSpecStatus.getState().learnt === planned;
  return async (isCurrent) => {
    if (!isNewest()) return;
    const version = await readOpenSpecVersion();
    if (isCurrent() && isNewest()) learnOpenSpecInstalled(version !== null);
  };
}
