// Copying terminals' text into their session records, in the real window: one copy of a full 5000-line
// scrollback beside reading the same lines alone, and the key-to-echo latency while three full terminals print
// a line every 100 ms (each copied every 1.5 s) beside the same with them quiet.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { it } from "vitest";
import { App } from "../tests/e2e/harness";
import { seedWorkspaces, startFromPicker, typeInto, waitForText } from "../tests/e2e/workbench";
import { keyLatencies, percentile } from "./key-latency";

const SCROLLBACK_LINES = 5000;
const COPIES = 30;
const LATENCY_KEYS = 200;

const ms = (value: number) => `${value.toFixed(2)} ms`;

// Fills the terminal's scrollback to its limit with lines of ordinary length.
async function fillScrollback(app: App, sessionId: string): Promise<void> {
  await typeInto(app, sessionId, `PS1='$ '; seq -f 'line %g of a long build log, with a few words on it' 1 ${SCROLLBACK_LINES + 1000}; echo filled-$((1+1))`);
  await waitForText(app, sessionId, /^filled-2$/m, 30000);
  await app.driver.wait(
    () =>
      app.driver.executeScript<boolean>(
        `const { term } = window.__KESTROW_AUTOMATION__.terminal(arguments[0]);
         return term.buffer.active.length >= arguments[1] + term.rows;`,
        sessionId,
        SCROLLBACK_LINES,
      ),
    10000,
  );
}

// In the page: the median time of one copy into the session record, and of reading every line alone.
async function copyAndReadTimes(app: App, sessionId: string): Promise<{ copy: number; read: number }> {
  return app.driver.executeScript(
    `const [sessionId, copies] = arguments;
     const terminal = window.__KESTROW_AUTOMATION__.terminal(sessionId);
     const buffer = terminal.term.buffer.active;
     const median = (samples) => samples.sort((a, b) => a - b)[Math.floor(samples.length / 2)];
     const timeOf = (work) => {
       const samples = [];
       for (let run = 0; run < copies; run++) {
         const start = performance.now();
         work();
         samples.push(performance.now() - start);
       }
       return median(samples);
     };
     const readLines = () => {
       const lines = [];
       for (let y = 0; y < buffer.length; y++) lines.push(buffer.getLine(y).translateToString(true));
       return lines.join("\\n");
     };
     const read = timeOf(readLines);
     const copy = timeOf(() => terminal.captureScrollback());
     return { copy, read };`,
    sessionId,
    COPIES,
  );
}

it("scrollback copies in the window", { timeout: 900000 }, async () => {
  const app = await App.start({ env: { KESTROW_SHELL: "/bin/bash" } });
  try {
    const folder = join(app.home, "bench");
    mkdirSync(folder);
    await seedWorkspaces(app, [{ id: "ws-bench", name: "Bench", path: folder }]);
    const probe = await startFromPicker(app, "shell");
    const printers = [];
    for (let count = 0; count < 3; count++) printers.push(await startFromPicker(app, "shell"));
    for (const id of printers) await fillScrollback(app, id);

    const { copy, read } = await copyAndReadTimes(app, printers[0]);
    console.log(
      [
        `one copy of a full ${SCROLLBACK_LINES}-line scrollback into its record: median ${ms(copy)}`,
        `  reading the same lines alone:                 median ${ms(read)} (ratio ${(copy / read).toFixed(2)})`,
      ].join("\n"),
    );

    await typeInto(app, probe, "PS1='$ '; echo ready-$((1+1))");
    await waitForText(app, probe, /^ready-2$/m);
    const quiet = await keyLatencies(app, probe, LATENCY_KEYS);
    for (const id of printers) await typeInto(app, id, "while :; do echo tick $RANDOM; sleep 0.1; done");
    const busy = await keyLatencies(app, probe, LATENCY_KEYS);
    const p95 = (samples: number[]) => percentile(samples, 0.95);
    console.log(
      [
        `keystroke to screen while three full terminals print every 100 ms: p95 ${ms(p95(busy))}`,
        `  the same with them quiet:                                      p95 ${ms(p95(quiet))} (ratio ${(p95(busy) / p95(quiet)).toFixed(2)})`,
      ].join("\n"),
    );
  } finally {
    await app.close();
  }
});
