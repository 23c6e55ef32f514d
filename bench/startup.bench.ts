// Start-up in the real window: from the exec of the app to the first frame in which the header's controls
// answer (the page marks it), warm cache, median of 10; beside the blank probe's time from its start to its
// load-finished signal, also median of 10. Then what the app carries: the start page's JavaScript, the
// executable and the web assets embedded in it.
import { execFileSync } from "node:child_process";
import { chmodSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { it } from "vitest";
import { App, appExecutable } from "../tests/e2e/harness";
import { startBlankProbe } from "./blank-probe";

const RUNS = 10;
const root = resolve(__dirname, "..");

const median = (samples: number[]) => [...samples].sort((a, b) => a - b)[Math.floor(samples.length / 2)];
const kb = (bytes: number) => `${(bytes / 1000).toFixed(0)} kB`;

// The app started through a script that notes the wall clock of its exec, in nanoseconds, before it runs it.
async function appStartMs(stamp: string): Promise<number> {
  const app = await App.start({ env: { KESTROW_BENCH_EXEC_STAMP: stamp } });
  try {
    const marked = (await app.driver.wait(
      () =>
        app.driver.executeScript<number | null>(
          `const [mark] = performance.getEntriesByName("header-interactive");
           return mark ? performance.timeOrigin + mark.startTime : null;`,
        ),
      30000,
      "the header never answered",
    )) as number;
    return marked - Number(readFileSync(stamp, "utf8").trim()) / 1e6;
  } finally {
    await app.close();
  }
}

async function probeStartMs(): Promise<number> {
  const started = performance.timeOrigin + performance.now();
  const probe = await startBlankProbe();
  const loaded = performance.timeOrigin + performance.now();
  await probe.stop();
  return loaded - started;
}

// The scripts the start page loads before it runs: what a start has to read and compile. A script marked
// noModule (the polyfills for browsers without modules) is never fetched by this web view.
function startPageScriptBytes(): number {
  const page = readFileSync(join(root, "out/index.html"), "utf8");
  let bytes = 0;
  for (const [tag, src] of page.matchAll(/<script[^>]*\ssrc="([^"]+)"[^>]*>/g)) {
    if (!/\snomodule/i.test(tag)) bytes += statSync(join(root, "out", src)).size;
  }
  return bytes;
}

it("start-up beside a blank window", { timeout: 900000 }, async () => {
  const folder = join(root, "build/bench");
  const wrapper = join(folder, "exec-stamp.sh");
  const stamp = join(folder, "exec-stamp.txt");
  writeFileSync(wrapper, `#!/bin/sh\ndate +%s%N > "$KESTROW_BENCH_EXEC_STAMP"\nexec '${appExecutable()}' "$@"\n`);
  chmodSync(wrapper, 0o755);
  const real = process.env.KESTROW_APP;
  process.env.KESTROW_APP = wrapper;
  const app: number[] = [];
  const probe: number[] = [];
  try {
    // One start of each warms the caches first.
    for (let run = 0; run <= RUNS; run++) {
      const appMs = await appStartMs(stamp);
      const probeMs = await probeStartMs();
      if (run === 0) continue;
      app.push(appMs);
      probe.push(probeMs);
    }
  } finally {
    if (real === undefined) delete process.env.KESTROW_APP;
    else process.env.KESTROW_APP = real;
  }
  const executable = appExecutable();
  // The build keeps its debug information in the file; what a start maps is the program without it.
  const stripped = join(folder, "kestrow-stripped");
  execFileSync("strip", ["-o", stripped, executable]);
  console.log(
    [
      `start-up to an answering header, median of ${RUNS}: app ${median(app).toFixed(0)} ms, blank probe to load-finished ${median(probe).toFixed(0)} ms, ratio ${(median(app) / median(probe)).toFixed(2)}`,
      `  start page JavaScript ${kb(startPageScriptBytes())}, executable ${kb(statSync(stripped).size)} without debug information (${kb(statSync(executable).size)} with), embedded web assets ${kb(statSync(join(executable, "../assets/web-assets.bin")).size)}`,
    ].join("\n"),
  );
});
