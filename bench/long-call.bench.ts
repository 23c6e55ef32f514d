// Calls of 64 MiB built in the page, as the bad-input run sends them, while the window is asked to answer: the
// longest a WebDriver command (a click, a script) and a trivial bridge call waited for their answers while
// such a call was taken in, beside the same figures on the idle app.
import { By } from "selenium-webdriver";
import { expect, it } from "vitest";
import { App } from "../tests/e2e/harness";
import { percentile } from "./key-latency";

const CALLS = 3;
const mib = 1 << 20;

type LongCall = { started: number; done?: number; answer?: string; roundTrips: number[] };

// Starts a 64 MiB call in the page and returns at once; window.__longCall collects its end and the round trips
// of trivial calls made one after another until then.
async function startLongCall(app: App) {
  await app.driver.executeScript(
    `const [size] = arguments;
     const invoke = window.__KESTROW_INTERNALS__.invoke;
     const call = (window.__longCall = { started: Date.now(), roundTrips: [] });
     setTimeout(() => {
       invoke("dir_exists", { path: "x".repeat(size) }).then(
         (value) => { call.answer = JSON.stringify(value); },
         (error) => { call.answer = String(error).slice(0, 80); },
       ).finally(() => { call.done = Date.now(); });
       (async () => {
         while (call.done === undefined) {
           const start = performance.now();
           await invoke("dir_exists", { path: "/" });
           call.roundTrips.push(performance.now() - start);
         }
       })();
     }, 0);`,
    64 * mib,
  );
}

// How long each WebDriver command waited for its answer, by kind.
async function timed(waits: number[], command: () => Promise<unknown>) {
  const start = Date.now();
  const result = await command();
  waits.push(Date.now() - start);
  return result;
}

it("a 64 MiB call while the window answers", { timeout: 900000 }, async () => {
  const app = await App.start();
  try {
    await app.driver.manage().setTimeouts({ script: 120000 });
    const body = await app.driver.findElement(By.css("body"));
    const idleClicks: number[] = [];
    for (let i = 0; i < 20; i++) await timed(idleClicks, () => body.click());
    const idleRoundTrips = await app.driver.executeAsyncScript<number[]>(
      `const [done] = arguments;
       (async () => {
         const samples = [];
         for (let i = 0; i < 200; i++) {
           const start = performance.now();
           await window.__KESTROW_INTERNALS__.invoke("dir_exists", { path: "/" });
           samples.push(performance.now() - start);
         }
         done(samples);
       })();`,
    );
    // What the page itself spends writing such a call's text, which no change to the bridge can shorten.
    const stringify = await app.driver.executeScript<number>(
      `const odd = "x".repeat(arguments[0]);
       const start = performance.now();
       JSON.stringify({ id: 1, cmd: "dir_exists", args: { path: odd } });
       return performance.now() - start;`,
      64 * mib,
    );

    const clicks: number[] = [];
    const scripts: number[] = [];
    const roundTrips: number[] = [];
    const callTimes: number[] = [];
    for (let round = 0; round < CALLS; round++) {
      await timed(scripts, () => startLongCall(app));
      let call: LongCall;
      for (;;) {
        await timed(clicks, () => body.click());
        call = (await timed(scripts, () => app.driver.executeScript("return window.__longCall"))) as LongCall;
        if (call.done !== undefined) break;
      }
      // No folder has such a name.
      expect(call.answer).toBe("false");
      roundTrips.push(...call.roundTrips);
      callTimes.push(call.done! - call.started);
    }

    const ms = (value: number) => `${value.toFixed(0)} ms`;
    console.log(
      [
        `${CALLS} calls of 64 MiB (dir_exists), each answered in ${callTimes.map(ms).join(", ")}; the page's own JSON.stringify of one: ${ms(stringify)}`,
        `  WebDriver click while a call is taken in: slowest ${ms(Math.max(...clicks))}, p50 ${ms(percentile(clicks, 0.5))} (${clicks.length} clicks); idle: slowest ${ms(Math.max(...idleClicks))}, p50 ${ms(percentile(idleClicks, 0.5))} (target at most 500 ms)`,
        `  slowest WebDriver script meanwhile: ${ms(Math.max(...scripts))}`,
        `  dir_exists round trip meanwhile: slowest ${ms(Math.max(...roundTrips))}, p95 ${ms(percentile(roundTrips, 0.95))} (${roundTrips.length} calls); idle: slowest ${ms(Math.max(...idleRoundTrips))}, p95 ${ms(percentile(idleRoundTrips, 0.95))}`,
      ].join("\n"),
    );
  } finally {
    await app.close();
  }
});
