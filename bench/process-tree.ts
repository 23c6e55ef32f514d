// A process and everything it started, read from /proc: the app's tree holds its web, network and helper
// processes and the shells of its terminals, which all count towards what the app costs.
import { readdirSync, readFileSync } from "node:fs";

const CLOCK_TICKS_PER_SECOND = 100;

// The fields of /proc/PID/stat after the command name, which may itself hold blanks and parentheses.
function statFields(pid: number): string[] | null {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    return stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  } catch {
    // The process ended meanwhile.
    return null;
  }
}

/** `root` and every live process below it. */
export function processTree(root: number): number[] {
  const children = new Map<number, number[]>();
  for (const entry of readdirSync("/proc")) {
    const pid = Number(entry);
    if (!Number.isInteger(pid)) continue;
    const parent = Number(statFields(pid)?.[1]);
    if (!parent) continue;
    children.set(parent, [...(children.get(parent) ?? []), pid]);
  }
  const tree = [root];
  for (let index = 0; index < tree.length; index++) tree.push(...(children.get(tree[index]) ?? []));
  return tree;
}

/** The processor time, user and system, that each live process of `root`'s tree has used so far, in seconds. */
export function treeCpuTimes(root: number): Map<number, number> {
  const times = new Map<number, number>();
  for (const pid of processTree(root)) {
    const fields = statFields(pid);
    // utime and stime, the 14th and 15th fields of the whole line.
    if (fields) times.set(pid, (Number(fields[11]) + Number(fields[12])) / CLOCK_TICKS_PER_SECOND);
  }
  return times;
}

/** The processor time `root`'s tree has used since `before` was read; a process started since counts whole. */
export function treeCpuSecondsSince(root: number, before: Map<number, number>): number {
  let seconds = 0;
  for (const [pid, used] of treeCpuTimes(root)) seconds += used - (before.get(pid) ?? 0);
  return seconds;
}
