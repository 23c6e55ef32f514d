// What a process tree holds in memory: the proportional set size of each process (its own pages whole, pages
// it shares split among their sharers), read from /proc/PID/smaps_rollup, so the app and its web processes
// add up without counting the libraries they share twice.
import { readFileSync } from "node:fs";
import { processTree } from "./process-tree";

function pssKib(pid: number): number {
  try {
    const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
    return Number(/^Pss:\s+(\d+) kB$/m.exec(rollup)?.[1] ?? 0);
  } catch {
    // The process ended meanwhile.
    return 0;
  }
}

function processName(pid: number): string {
  try {
    return readFileSync(`/proc/${pid}/comm`, "utf8").trim();
  } catch {
    return "?";
  }
}

export interface TreeMemory {
  totalMb: number;
  // The largest processes first, "name size" each.
  parts: string[];
}

/** The PSS of `root` and every process below it, in megabytes. */
export function treeMemory(root: number): TreeMemory {
  const sizes = processTree(root)
    .map((pid) => ({ name: processName(pid), kib: pssKib(pid) }))
    .filter((part) => part.kib > 0)
    .sort((a, b) => b.kib - a.kib);
  const mb = (kib: number) => (kib * 1024) / 1e6;
  return {
    totalMb: mb(sizes.reduce((sum, part) => sum + part.kib, 0)),
    parts: sizes.map((part) => `${part.name} ${mb(part.kib).toFixed(0)}`),
  };
}
