// Four terminals printing as fast as they can for a minute, as four busy agents would, while the page polls the
// project status and the resource monitor: the bytes each sent, received and lost, the memory of the app's
// whole process tree at the start and the end, the bridge round trip of a trivial command beside the same
// figure on the idle app, and the longest a WebDriver click waited for its answer.
import { spawnSync } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By } from "selenium-webdriver";
import { expect, it } from "vitest";
import { SHOWN_READ_BYTES } from "../lib/pty";
import { App } from "../tests/e2e/harness";
import { percentile } from "./key-latency";
import { processTree } from "./process-tree";
import { idleRoundTrips } from "./round-trips";

const LOAD_SECONDS = 60;
const SAMPLE_MIB = 100;
const mib = 1024 * 1024;

// Lines of ASCII, so a character read is a byte printed.
function writeSample(path: string) {
  const line = "0123456789 abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ\n";
  writeFileSync(path, line.repeat(Math.ceil((SAMPLE_MIB * mib) / line.length)));
}

// The resident memory of a process and all its descendants (the web view's processes among them).
function treeResidentBytes(root: number): number {
  let bytes = 0;
  for (const pid of processTree(root)) {
    try {
      bytes += Number(/VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))?.[1] ?? 0) * 1024;
    } catch {
      // Ended while measuring.
    }
  }
  return bytes;
}

// Starts the load in the page and returns at once; window.__agents collects what the readers count. Each
// terminal runs its producer for the load's time (a cat under way finishes its file) through tee, which counts
// the lines and bytes it passed on, and then prints the count; a reader counts what arrived between the start
// mark and the count. Two run yes, two cat the sample again and again. Each read is bounded as the page bounds
// the reads of a terminal on screen.
async function startLoad(app: App, sample: string, folder: string) {
  await app.driver.executeScript(
    `const [sample, folder, seconds, maxBytes] = arguments;
     const invoke = window.__KESTROW_INTERNALS__.invoke;
     const agents = (window.__agents = { terminals: [], roundTrips: [], stop: false, errors: [] });
     const counted = async (label, producer) => {
       const id = await invoke("pty_create", { cwd: folder });
       const result = { label, received: 0, lines: null, bytes: null };
       agents.terminals.push(result);
       await invoke("pty_write", { id, data: "stty -echo; f=$(mktemp); echo start-$((1+1)); timeout --foreground " + seconds + " " +
         producer + " | tee >(wc -lc >\\"$f\\"); sleep 1; read l c <\\"$f\\"; echo; echo done-$l-$c-x\\n" });
       let counting = false, tail = "";
       while (result.bytes === null && !agents.stop) {
         const text = await invoke("pty_read", { id, maxBytes });
         if (!counting) {
           tail += text;
           const at = tail.indexOf("start-2\\r\\n");
           if (at < 0) { tail = tail.slice(-16); continue; }
           counting = true;
           tail = tail.slice(at + 9);
           result.received = tail.length;
         } else {
           tail = (tail + text).slice(-64);
           result.received += text.length;
         }
         const done = /\\r\\ndone-(\\d+)-(\\d+)-x/.exec(tail);
         if (done) {
           result.received -= tail.length - done.index;
           result.lines = Number(done[1]);
           result.bytes = Number(done[2]);
         }
       }
       await invoke("pty_close", { id });
     };
     const cat = "sh -c 'while :; do cat \\"$0\\"; done' '" + sample + "'";
     const poll = async () => {
       while (!agents.stop) {
         await invoke("project_status", { rootPath: folder });
         await invoke("get_app_resources");
         await new Promise((done) => setTimeout(done, 1000));
       }
     };
     const roundTrips = async () => {
       while (!agents.stop) {
         const start = performance.now();
         await invoke("dir_exists", { path: "/" });
         agents.roundTrips.push(performance.now() - start);
         await new Promise((done) => setTimeout(done, 50));
       }
     };
     for (const task of [counted("yes", "yes"), counted("yes", "yes"), counted("cat", cat), counted("cat", cat), poll(), roundTrips()])
       task.catch((error) => agents.errors.push(String(error)));`,
    sample,
    folder,
    LOAD_SECONDS,
    SHOWN_READ_BYTES,
  );
}

type Terminal = { label: string; received: number; lines: number | null; bytes: number | null };

it("four terminals at full output", { timeout: 900000 }, async () => {
  const app = await App.start({ env: { KESTROW_SHELL: "/bin/bash" } });
  try {
    await app.driver.manage().setTimeouts({ script: 120000 });
    const folder = join(app.home, "project");
    mkdirSync(folder);
    spawnSync("git", ["init", "-q", folder]);
    const sample = join(app.home, "sample.txt");
    writeSample(sample);
    const pid = app.appProcessId();

    await idleRoundTrips(app, 100);
    const idle = await idleRoundTrips(app, 500);
    const rssStart = treeResidentBytes(pid);

    await startLoad(app, sample, folder);
    const body = await app.driver.findElement(By.css("body"));
    let slowestClick = 0;
    const deadline = Date.now() + (LOAD_SECONDS + 90) * 1000;
    for (;;) {
      const start = Date.now();
      await body.click();
      slowestClick = Math.max(slowestClick, Date.now() - start);
      const terminals = await app.driver.executeScript<Terminal[]>("return window.__agents.terminals");
      if ((terminals.length === 4 && terminals.every((terminal) => terminal.bytes !== null)) || Date.now() > deadline)
        break;
      await new Promise((done) => setTimeout(done, 1000));
    }
    const agents = await app.driver.executeScript<{ terminals: Terminal[]; roundTrips: number[]; errors: string[] }>(
      "window.__agents.stop = true; return window.__agents",
    );
    await new Promise((done) => setTimeout(done, 3000));
    const rssEnd = treeResidentBytes(pid);

    // The terminal turns each line feed into a carriage return and a line feed.
    const sent = (terminal: Terminal) => (terminal.bytes ?? 0) + (terminal.lines ?? 0);
    const loaded = agents.roundTrips;
    const ms = (value: number) => `${value.toFixed(1)} ms`;
    console.log(
      [
        `four terminals at full output for ${LOAD_SECONDS} s:`,
        ...agents.terminals.map(
          (terminal, index) =>
            `  terminal ${index + 1} (${terminal.label}): ${sent(terminal)} bytes sent, ${terminal.received} received, ` +
            `${sent(terminal) - terminal.received} lost (${(terminal.received / mib / LOAD_SECONDS).toFixed(1)} MiB/s)`,
        ),
        `  process tree RSS: ${(rssStart / mib).toFixed(0)} MiB at the start, ${(rssEnd / mib).toFixed(0)} MiB at the end (${((rssEnd - rssStart) / mib).toFixed(0)} MiB; target within 64 MiB)`,
        `  dir_exists round trip under load: p50 ${ms(percentile(loaded, 0.5))}, p95 ${ms(percentile(loaded, 0.95))}` +
          `; idle: p50 ${ms(percentile(idle, 0.5))}, p95 ${ms(percentile(idle, 0.95))} (p95 ratio ${(percentile(loaded, 0.95) / percentile(idle, 0.95)).toFixed(2)}, target at most 2)`,
        `  slowest WebDriver click: ${slowestClick} ms (target at most 500 ms)`,
      ].join("\n"),
    );
    expect(agents.errors).toEqual([]);
    expect(agents.terminals.map((terminal) => terminal.bytes !== null)).toEqual([true, true, true, true]);
    for (const terminal of agents.terminals) expect(sent(terminal) - terminal.received).toBe(0);
  } finally {
    await app.close();
  }
});
