// A full collection of the page's script heap, forced from outside before a reading, for the benchmarks only:
// what a reading holds as it is mixes what the page keeps with garbage the collector has not taken yet, and
// this web view's release build gives pages no way to ask for a collection (its $vm tool is one of the engine's
// restricted options, which only debug builds read from the environment). So gdb attaches to the web process,
// stops its main thread where it is about to call into script (a timer's callback, set going for the purpose),
// and there calls the engine's exported synchronous full collection on that thread's global object, twice:
// objects whose wrappers the first collection finalizes are taken by the second. Then it leaves the engine's
// statistics of the collected heap (its live size and capacity) on that global object for the bench to read.
// Nothing else of the app changes.
import { execFile } from "node:child_process";
import { readFileSync } from "node:fs";
import { promisify } from "node:util";
import type { App } from "../tests/e2e/harness";
import { treeMemory, type TreeMemory } from "./process-memory";
import { processTree } from "./process-tree";

const run = promisify(execFile);

// The engine's entry for calling a script function from the page's own code (timers, events, promises), whose
// first argument (in rdi on x86-64) is the global object.
const SCRIPT_CALL =
  "_ZN3JSC12profiledCallEPNS_14JSGlobalObjectENS_15ProfilingReasonENS_7JSValueERKNS_8CallDataES3_RKNS_7ArgListERN3WTF8NakedPtrINS_9ExceptionEEE";
const COLLECT = "(void)JSSynchronousGarbageCollectForDebugging((void*)$rdi)";
const STATISTICS_NAME = "__scriptHeapStatistics";
const KEEP_STATISTICS =
  "(void)JSObjectSetProperty((void*)$rdi, (void*)JSContextGetGlobalObject((void*)$rdi), " +
  `(void*)JSStringCreateWithUTF8CString("${STATISTICS_NAME}"), (void*)JSGetMemoryUsageStatistics((void*)$rdi), 0, (void*)0)`;
// The allocator hands freed pages back to the system a moment after the collection.
const RETURNED_MS = 3000;

const GDB_COMMANDS = [
  "set pagination off",
  "set confirm off",
  // Thread 1 is the main thread, whose heap is the page's; workers have heaps of their own.
  `break ${SCRIPT_CALL} thread 1`,
  "continue",
  `call ${COLLECT}`,
  `call ${COLLECT}`,
  `call ${KEEP_STATISTICS}`,
  "delete",
  "detach",
];

function webProcesses(root: number): number[] {
  return processTree(root).filter((pid) => {
    try {
      return readFileSync(`/proc/${pid}/comm`, "utf8").startsWith("WebKitWebProces");
    } catch {
      return false;
    }
  });
}

/** Collects the script heap of every web process of the app's tree, and waits for the freed pages to go back. */
export async function forceCollection(app: App): Promise<void> {
  // A timer that calls into script every few milliseconds, so that the main thread soon meets the breakpoint.
  await app.driver.executeScript("window.__collectionTick = setInterval(() => undefined, 5);");
  try {
    for (const pid of webProcesses(app.appProcessId())) {
      const args = ["-p", String(pid), "-batch", "-nx", ...GDB_COMMANDS.flatMap((command) => ["-ex", command])];
      const { stdout } = await run("gdb", args, { timeout: 60000 });
      if (!stdout.includes("hit Breakpoint")) throw new Error(`the web process ${pid} was not stopped for a collection`);
    }
  } finally {
    await app.driver.executeScript("clearInterval(window.__collectionTick); delete window.__collectionTick;");
  }
  await new Promise((done) => setTimeout(done, RETURNED_MS));
}

/** The page's script heap after a forced collection, in MB: what its live objects take, and what it has taken. */
export interface ScriptHeap {
  liveMb: number;
  capacityMb: number;
}

// The statistics are left on the global object of the script the main thread was about to call, which may
// be a frame's rather than the page's: then the collection is forced again.
const ATTEMPTS = 3;

async function collectedScriptHeap(app: App): Promise<ScriptHeap> {
  for (let attempt = 1; attempt <= ATTEMPTS; attempt++) {
    await app.driver.executeScript(`delete window.${STATISTICS_NAME};`);
    await forceCollection(app);
    const statistics = await app.driver.executeScript<{ heapSize: number; heapCapacity: number } | null>(
      `return window.${STATISTICS_NAME} ?? null;`,
    );
    if (statistics) return { liveMb: statistics.heapSize / 2 ** 20, capacityMb: statistics.heapCapacity / 2 ** 20 };
  }
  throw new Error("the page's script heap statistics were not left on its window");
}

/** The two ways a reading is taken. */
export type Way = "asIs" | "collected";

export interface TwoReadings {
  asIs: TreeMemory;
  collected: TreeMemory;
  scriptHeap: ScriptHeap;
}

/** The app's memory as it is, then after a forced collection, with the script heap's figures. */
export async function readAsIsAndCollected(app: App): Promise<TwoReadings> {
  const asIs = treeMemory(app.appProcessId());
  const scriptHeap = await collectedScriptHeap(app);
  return { asIs, collected: treeMemory(app.appProcessId()), scriptHeap };
}

export const shownScriptHeap = ({ liveMb, capacityMb }: ScriptHeap) =>
  `script heap ${liveMb.toFixed(1)} MB live of ${capacityMb.toFixed(1)} MB`;
