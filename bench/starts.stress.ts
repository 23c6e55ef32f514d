// Starts the real app again and again while every core is busy, and counts the starts that hang. A start that
// does not reach a loaded page within the limit leaves the stacks of the app's threads in test-results/.
import { spawn, spawnSync, type ChildProcess } from "node:child_process";
import { mkdirSync, readdirSync, readFileSync, readlinkSync, writeFileSync } from "node:fs";
import { availableParallelism } from "node:os";
import { join, resolve } from "node:path";
import { expect, it } from "vitest";
import { App, appExecutable } from "../tests/e2e/harness";

const starts = Number(process.env.KESTROW_STARTS ?? 200);
// Far above a start on a busy machine (a few seconds), far below the end-to-end suite's test limit.
const startLimit = 30000;
const results = resolve(__dirname, "../test-results");

function parentOf(pid: number): number {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    return Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
  } catch {
    return 0;
  }
}

// Whether `pid` descends from this process: only apps this run started are looked at or stopped.
function startedHere(pid: number): boolean {
  for (let at = parentOf(pid); at > 1; at = parentOf(at)) if (at === process.pid) return true;
  return false;
}

// The app's processes that this run started: a hung start has not told the harness its process yet.
function appProcesses(): number[] {
  const executable = resolve(appExecutable());
  return readdirSync("/proc")
    .filter((name) => /^\d+$/.test(name))
    .map(Number)
    .filter((pid) => {
      try {
        return readlinkSync(`/proc/${pid}/exe`) === executable && startedHere(pid);
      } catch {
        return false;
      }
    });
}

// `pid` and every process below it: the web view's network and web processes run under the app.
function withDescendants(pid: number): number[] {
  const tree = [pid];
  for (let index = 0; index < tree.length; index++) {
    try {
      for (const task of readdirSync(`/proc/${tree[index]}/task`)) {
        const children = readFileSync(`/proc/${tree[index]}/task/${task}/children`, "utf8").trim();
        if (children) tree.push(...children.split(" ").map(Number));
      }
    } catch {
      // Ended while listing.
    }
  }
  return tree;
}

function recordStacks(start: number) {
  mkdirSync(results, { recursive: true });
  for (const pid of appProcesses()) {
    let stacks = "";
    for (const member of withDescendants(pid)) {
      const dump = spawnSync("gdb", ["-p", String(member), "-batch", "-ex", "thread apply all bt"], { encoding: "utf8" });
      stacks += `===== process ${member}\n${dump.stdout}${dump.stderr}\n`;
    }
    writeFileSync(join(results, `start-hang-${start}-${pid}.txt`), stacks);
    try {
      process.kill(pid, "SIGKILL");
    } catch {
      // Ended meanwhile.
    }
  }
}

// One busy loop per core, for as long as the run lasts.
function busyCores(): ChildProcess[] {
  return Array.from({ length: availableParallelism() }, () =>
    spawn("sh", ["-c", "while :; do :; done"], { stdio: "ignore" }),
  );
}

function percentile(sorted: number[], p: number): number {
  return sorted[Math.min(sorted.length - 1, Math.floor((sorted.length * p) / 100))];
}

it(`starts ${starts} times under load without hanging`, async () => {
  const load = busyCores();
  const times: number[] = [];
  let hung = 0;
  let failed = 0;
  try {
    for (let start = 0; start < starts; start++) {
      const began = Date.now();
      let timer: NodeJS.Timeout | undefined;
      const deadline = new Promise<"hung">((done) => (timer = setTimeout(() => done("hung"), startLimit)));
      const starting = App.start().then(
        (app) => ({ app }),
        (error: unknown) => ({ error }),
      );
      const outcome = await Promise.race([starting, deadline]);
      clearTimeout(timer);
      if (outcome === "hung") {
        hung++;
        recordStacks(start);
        const late = await starting;
        if ("app" in late) await late.app.close();
      } else if ("error" in outcome) {
        failed++;
        console.error(`start ${start} failed:`, outcome.error);
      } else {
        times.push(Date.now() - began);
        await outcome.app.close();
      }
    }
  } finally {
    for (const hog of load) hog.kill();
  }
  times.sort((a, b) => a - b);
  console.log(
    `starts ${starts}  hung ${hung}  failed ${failed}  start p50 ${percentile(times, 50) ?? "-"} ms  p95 ${percentile(times, 95) ?? "-"} ms`,
  );
  expect({ hung, failed }).toEqual({ hung: 0, failed: 0 });
});
