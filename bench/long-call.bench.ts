// Calls and answers of 64 MiB, as the bad-input run sends and loads them, while the window is asked to answer:
// the longest a WebDriver command (a click, a script) and a trivial bridge call waited for their answers while
// such a call was taken in or such an answer given, beside the same figures on the idle app.
import { By, WebElement } from "selenium-webdriver";
import { expect, it } from "vitest";
import { App } from "../tests/e2e/harness";
import { percentile } from "./key-latency";
import { DIR_EXISTS, idleRoundTrips } from "./round-trips";

const CALLS = 3;
const mib = 1 << 20;

type LongCall = { started: number; done?: number; answer?: string; roundTrips: number[] };

// Starts `call` (a page expression using `invoke` and `size`, whose value it summarises as a short text) and
// returns at once; window.__longCall collects its end and the round trips of trivial calls (`trivial`, a page
// expression) made one after another until then.
async function startLongCall(app: App, call: string, trivial = DIR_EXISTS) {
  await app.driver.executeScript(
    `const [size] = arguments;
     const invoke = window.__KESTROW_INTERNALS__.invoke;
     const long = (window.__longCall = { started: Date.now(), roundTrips: [] });
     setTimeout(() => {
       (${call}).then(
         (answer) => { long.answer = answer; },
         (error) => { long.answer = String(error).slice(0, 80); },
       ).finally(() => { long.done = Date.now(); });
       (async () => {
         while (long.done === undefined) {
           const start = performance.now();
           await ${trivial};
           long.roundTrips.push(performance.now() - start);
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

// The idle app's figures: WebDriver clicks and trivial bridge round trips.
async function idleFigures(app: App, body: WebElement, trivial: string) {
  const clicks: number[] = [];
  for (let i = 0; i < 20; i++) await timed(clicks, () => body.click());
  return { clicks, roundTrips: await idleRoundTrips(app, 200, trivial) };
}

// Makes CALLS long calls one after another, clicking and running scripts until each ends, and prints the
// waits beside the idle app's; `expected` is each call's summarised answer.
async function measureLongCalls(
  app: App,
  what: string,
  call: string,
  expected: string,
  before = "",
  trivial = DIR_EXISTS,
) {
  await app.driver.manage().setTimeouts({ script: 120000 });
  const body = await app.driver.findElement(By.css("body"));
  const idle = await idleFigures(app, body, trivial);
  const clicks: number[] = [];
  const scripts: number[] = [];
  const roundTrips: number[] = [];
  const callTimes: number[] = [];
  for (let round = 0; round < CALLS; round++) {
    await timed(scripts, () => startLongCall(app, call, trivial));
    let long: LongCall;
    for (;;) {
      await timed(clicks, () => body.click());
      long = (await timed(scripts, () => app.driver.executeScript("return window.__longCall"))) as LongCall;
      if (long.done !== undefined) break;
    }
    expect(long.answer).toBe(expected);
    roundTrips.push(...long.roundTrips);
    callTimes.push(long.done! - long.started);
  }

  const ms = (value: number) => `${value.toFixed(0)} ms`;
  console.log(
    [
      `${CALLS} ${what}, each answered in ${callTimes.map(ms).join(", ")}${before}`,
      `  WebDriver click meanwhile: slowest ${ms(Math.max(...clicks))}, p50 ${ms(percentile(clicks, 0.5))} (${clicks.length} clicks); idle: slowest ${ms(Math.max(...idle.clicks))}, p50 ${ms(percentile(idle.clicks, 0.5))} (target at most 500 ms)`,
      `  slowest WebDriver script meanwhile: ${ms(Math.max(...scripts))}`,
      `  ${/invoke\("(\w+)"/.exec(trivial)?.[1]} round trip meanwhile: slowest ${ms(Math.max(...roundTrips))}, p95 ${ms(percentile(roundTrips, 0.95))} (${roundTrips.length} calls); idle: slowest ${ms(Math.max(...idle.roundTrips))}, p95 ${ms(percentile(idle.roundTrips, 0.95))}`,
    ].join("\n"),
  );
}

it("a 64 MiB call while the window answers", { timeout: 900000 }, async () => {
  const app = await App.start();
  try {
    // What the page itself spends writing such a call's text, which no change to the bridge can shorten.
    const stringify = await app.driver.executeScript<number>(
      `const odd = "x".repeat(arguments[0]);
       const start = performance.now();
       JSON.stringify({ id: 1, cmd: "dir_exists", args: { path: odd } });
       return performance.now() - start;`,
      64 * mib,
    );
    // No folder has such a name.
    await measureLongCalls(
      app,
      "calls of 64 MiB (dir_exists)",
      `invoke("dir_exists", { path: "x".repeat(size) }).then((value) => JSON.stringify(value))`,
      "false",
      `; the page's own JSON.stringify of one: ${stringify.toFixed(0)} ms`,
    );
  } finally {
    await app.close();
  }
});

it("a 64 MiB answer while the window answers", { timeout: 900000 }, async () => {
  const app = await App.start();
  try {
    await app.driver.manage().setTimeouts({ script: 120000 });
    // Characters of one, two and three bytes, so the answer is no 8-bit text.
    const saved = await app.driver.executeAsyncScript<boolean>(
      `const [size, done] = arguments;
       window.__KESTROW_INTERNALS__.invoke("save_activity", { data: "xé€".repeat(size / 6) }).then(
         () => done(true), () => done(false));`,
      64 * mib,
    );
    expect(saved).toBe(true);
    // What the page itself spends reading such an answer's envelope, which no change to the bridge can shorten.
    const parse = await app.driver.executeScript<number>(
      `const envelope = JSON.stringify({ ok: true, value: "xé€".repeat(arguments[0] / 6) });
       const start = performance.now();
       JSON.parse(envelope);
       return performance.now() - start;`,
      64 * mib,
    );
    await measureLongCalls(
      app,
      "answers of 64 MiB (load_activity)",
      `invoke("load_activity").then((value) => String(value === "xé€".repeat(size / 6)))`,
      "true",
      `; the page's own JSON.parse of one: ${parse.toFixed(0)} ms`,
    );
  } finally {
    await app.close();
  }
});

// A terminal written 100 MiB at once, as a paste of that size would be, while another terminal is read: the
// reads keep the order of their own terminal's lane only, so none waits while the long write arrives, is
// decoded or is written.
it("a 100 MiB terminal write while another terminal is read", { timeout: 900000 }, async () => {
  const app = await App.start({ env: { KESTROW_SHELL: "/bin/sh" } });
  try {
    await app.driver.manage().setTimeouts({ script: 120000 });
    await app.driver.executeAsyncScript(
      `const done = arguments[0];
       const invoke = window.__KESTROW_INTERNALS__.invoke;
       (async () => {
         window.__written = await invoke("pty_create", { cwd: null });
         window.__read = await invoke("pty_create", { cwd: null });
         // Takes its input as it comes, and shows none of it.
         await invoke("pty_write", { id: window.__written, data: "stty raw -echo; cat >/dev/null\\n" });
         done();
       })();`,
    );
    await measureLongCalls(
      app,
      "terminal writes of 100 MiB (pty_write)",
      `invoke("pty_write", { id: window.__written, data: "x".repeat(100 * (1 << 20)) }).then((value) => JSON.stringify(value))`,
      "null",
      "",
      `invoke("pty_read", { id: window.__read })`,
    );
  } finally {
    await app.close();
  }
});
