// What a process tree holds in memory: the proportional set size of each process (its own pages whole, pages
// it shares split among their sharers), read from /proc/PID/smaps, so the app and its web processes add up
// without counting the libraries they share twice. Each process's figure is split by where the pages live,
// which says whose memory it is: the C allocator's main heap ([heap]: text shaping, 2D and GL canvases and
// the other native libraries' own allocations), anonymous mappings (the script engine's heap, the allocator's
// other arenas and large blocks, GL buffers), shared memory (buffers the web process hands the app to draw)
// and mapped files (libraries, fonts, the executable).
import { readFileSync } from "node:fs";
import { processTree } from "./process-tree";

// Kinds of mapping, in the order they are printed.
const KINDS = ["heap", "anonymous", "shared", "files"] as const;
type Kind = (typeof KINDS)[number];
// Processes smaller than this are printed with their total alone.
const SPLIT_FROM_KIB = 5 * 1024;

function kindOf(mappingName: string): Kind {
  if (mappingName === "[heap]") return "heap";
  if (mappingName.startsWith("/memfd:") || mappingName.startsWith("/dev/shm/") || mappingName.startsWith("/SYSV")) return "shared";
  if (mappingName === "" || mappingName.startsWith("[")) return "anonymous";
  return "files";
}

// The PSS of each kind of mapping in KiB; null once the process has ended.
function pssByKind(pid: number): Record<Kind, number> | null {
  let smaps: string;
  try {
    smaps = readFileSync(`/proc/${pid}/smaps`, "utf8");
  } catch {
    return null;
  }
  const sizes: Record<Kind, number> = { heap: 0, anonymous: 0, shared: 0, files: 0 };
  let kind: Kind = "anonymous";
  for (const line of smaps.split("\n")) {
    // A mapping's header: range, permissions, offset, device, inode, then the name if it has one.
    const header = /^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
    if (header) kind = kindOf(header[1].replace(/ \(deleted\)$/, ""));
    else if (line.startsWith("Pss:")) sizes[kind] += Number(line.split(/\s+/)[1]);
  }
  return sizes;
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
  // The mapped files' part of totalMb, which moves with what else the machine runs.
  filesMb: number;
  // The largest processes first, "name size" each, the larger ones with their split by kind of mapping.
  parts: string[];
}

const mb = (kib: number) => (kib * 1024) / 1e6;

/** The PSS of `root` and every process below it, in megabytes. */
export function treeMemory(root: number): TreeMemory {
  const sizes = processTree(root)
    .map((pid) => ({ name: processName(pid), kinds: pssByKind(pid) }))
    .flatMap(({ name, kinds }) => (kinds ? [{ name, kinds, kib: KINDS.reduce((sum, kind) => sum + kinds[kind], 0) }] : []))
    .filter((part) => part.kib > 0)
    .sort((a, b) => b.kib - a.kib);
  const shown = ({ name, kinds, kib }: (typeof sizes)[number]) =>
    kib < SPLIT_FROM_KIB
      ? `${name} ${mb(kib).toFixed(0)}`
      : `${name} ${mb(kib).toFixed(0)} [${KINDS.map((kind) => `${kind} ${mb(kinds[kind]).toFixed(0)}`).join(", ")}]`;
  return {
    totalMb: mb(sizes.reduce((sum, part) => sum + part.kib, 0)),
    filesMb: mb(sizes.reduce((sum, part) => sum + part.kinds.files, 0)),
    parts: sizes.map(shown),
  };
}
