// The terminal as the user sees it, in the real window: how long a typed key takes to come back on screen,
// and how fast a large `cat` reaches the widget. Beside each, measured in the same run: the same work through
// the bridge on a terminal of its own that the page does not poll, read back as fast as the bridge answers,
// and the floor that polling every 100 ms adds on top of it.
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { Key } from "selenium-webdriver";
import { it } from "vitest";
import { SHOWN_READ_BYTES } from "../lib/pty";
import { App } from "../tests/e2e/harness";
import { KEYS, keyLatencies, LINE_KEYS, percentile } from "./key-latency";
import { activateWorkspace, seedWorkspaces, startFromPicker, typeInto, waitForText } from "../tests/e2e/workbench";

const POLL_INTERVAL_MS = 100;
const SAMPLE_MIB = 8;
const FLOODING_TERMINALS = 4;
// Fewer keys than on a calm page: under the flood each takes many times as long.
const FLOOD_KEYS = 100;
const THROUGHPUT_RUNS = 5;

const ms = (value: number) => `${value.toFixed(1)} ms`;

// Lines of ASCII and box-drawing characters, like an agent's screen.
function writeSample(path: string): number {
  const line = "│ 0123456789 abcdefghijklmnopqrstuvwxyz ── ABCDEFGHIJKLMNOPQRSTUVWXYZ ─── │\n";
  const text = line.repeat(Math.ceil((SAMPLE_MIB * 1024 * 1024) / Buffer.byteLength(line)));
  writeFileSync(path, text);
  return Buffer.byteLength(text);
}

// In the page, on a terminal of its own: write a key, then read until its echo is there, with no pause.
async function bridgeEchoLatencies(app: App): Promise<number[]> {
  return app.driver.executeAsyncScript<number[]>(
    `const [keys, lineKeys, done] = arguments;
     const invoke = window.__KESTROW_INTERNALS__.invoke;
     (async () => {
       const id = await invoke("pty_create", { cwd: null });
       const readUntil = async (needle) => {
         let text = "";
         while (!text.includes(needle)) text += await invoke("pty_read", { id });
       };
       await invoke("pty_write", { id, data: "echo ready-$((1+1))\\n" });
       await readUntil("ready-2");
       const samples = [];
       for (let sent = 0; sent < keys; sent++) {
         if (sent % lineKeys === 0) {
           await invoke("pty_write", { id, data: "\\x15#" });
           await readUntil("#");
         }
         const key = String.fromCharCode(97 + (sent % 26));
         const start = performance.now();
         await invoke("pty_write", { id, data: key });
         await readUntil(key);
         samples.push(performance.now() - start);
       }
       await invoke("pty_close", { id });
       done(samples);
     })().catch((error) => done({ error: String(error) }));`,
    KEYS,
    LINE_KEYS,
  );
}

// The sample printed in the app's terminal: from Enter to the widget showing the line printed after it, which
// `run` tells apart from an earlier run's.
async function widgetSeconds(app: App, sessionId: string, file: string, run: number): Promise<number> {
  await app.driver.executeScript(
    `const term = window.__KESTROW_AUTOMATION__.terminal(arguments[0]).term;
     window.__catDone = null;
     window.__catStart = null;
     window.addEventListener("keydown", (event) => { if (event.key === "Enter") window.__catStart ??= performance.now(); }, true);
     const watch = term.onWriteParsed(() => {
       const buffer = term.buffer.active;
       for (let y = Math.max(0, buffer.baseY + buffer.cursorY - 2); y <= buffer.baseY + buffer.cursorY; y++) {
         if (buffer.getLine(y)?.translateToString(true) === "cat-done-" + arguments[1]) {
           window.__catDone = performance.now();
           watch.dispose();
           return;
         }
       }
     });`,
    sessionId,
    1000 + run,
  );
  await typeInto(app, sessionId, `cat '${file}'; echo cat-done-$((1000+${run}))`);
  await app.driver.wait(() => app.driver.executeScript("return window.__catDone !== null"), 300000, "cat never ended");
  const [started, ended] = await app.driver.executeScript<number[]>("return [window.__catStart, window.__catDone]");
  return (ended - started) / 1000;
}

// The same command on a terminal of its own, read through the bridge as fast as it answers.
async function bridgeSeconds(app: App, file: string): Promise<number> {
  return app.driver.executeAsyncScript<number>(
    `const [file, done] = arguments;
     const invoke = window.__KESTROW_INTERNALS__.invoke;
     (async () => {
       const id = await invoke("pty_create", { cwd: null });
       await invoke("pty_write", { id, data: "echo ready-$((1+1))\\n" });
       let text = "";
       while (!text.includes("ready-2")) text += await invoke("pty_read", { id });
       const start = performance.now();
       await invoke("pty_write", { id, data: "cat '" + file + "'; echo cat-done-$((1+1))\\n" });
       let tail = "";
       while (!/\\ncat-done-2/.test(tail)) tail = (tail + (await invoke("pty_read", { id }))).slice(-64);
       const seconds = (performance.now() - start) / 1000;
       await invoke("pty_close", { id });
       done(seconds);
     })().catch((error) => done(String(error)));`,
    file,
  );
}

const PROMPT = "prompt-2>";
// Long enough for every queue between the program and the screen to fill.
const FLOOD_MS = 3000;

// Ctrl+C typed into the terminal while `yes` floods it: from the key to the prompt on screen after it.
async function interruptSeconds(app: App, sessionId: string): Promise<number> {
  await typeInto(app, sessionId, "PS1='prompt-$((1+1))> '; yes \"y-$((1+1)) a line of an agent\"");
  await waitForText(app, sessionId, /^y-2 a line of an agent$/m);
  await new Promise((done) => setTimeout(done, FLOOD_MS));
  await app.driver.executeScript(
    `const [sessionId, prompt] = arguments;
     const term = window.__KESTROW_AUTOMATION__.terminal(sessionId).term;
     window.__interrupt = { start: null, prompt: null };
     window.addEventListener("keydown", (event) => {
       if (event.ctrlKey && event.key === "c") window.__interrupt.start ??= performance.now();
     }, true);
     const watch = term.onWriteParsed(() => {
       const buffer = term.buffer.active;
       if (window.__interrupt.start === null) return;
       if (buffer.getLine(buffer.baseY + buffer.cursorY)?.translateToString(true).trimEnd() !== prompt) return;
       window.__interrupt.prompt = performance.now();
       watch.dispose();
     });`,
    sessionId,
    PROMPT,
  );
  const input = await app.find(`#terminal-${sessionId} textarea`);
  await input.sendKeys(Key.chord(Key.CONTROL, "c"));
  await app.driver.wait(
    () => app.driver.executeScript("return window.__interrupt.prompt !== null"),
    60000,
    "no prompt after Ctrl+C",
  );
  const { start, prompt } = await app.driver.executeScript<{ start: number; prompt: number }>("return window.__interrupt");
  // The prompt the key latencies expect.
  await typeInto(app, sessionId, "PS1='$ '; echo ps1-$((1+1))");
  await waitForText(app, sessionId, /^ps1-2$/m);
  return (prompt - start) / 1000;
}

// The same on a terminal of its own, read through the bridge as fast as it answers, each read bounded as the
// page bounds its first reads of a terminal on screen.
async function bridgeInterruptSeconds(app: App): Promise<number> {
  return app.driver.executeAsyncScript<number>(
    `const [floodMs, maxBytes, done] = arguments;
     const invoke = window.__KESTROW_INTERNALS__.invoke;
     (async () => {
       const id = await invoke("pty_create", { cwd: null });
       await invoke("pty_write", { id, data: "PS1='prompt-$((1+1))> '; yes \\"y-$((1+1)) a line of an agent\\"\\n" });
       const flooding = performance.now();
       while (performance.now() - flooding < floodMs) await invoke("pty_read", { id, maxBytes });
       const start = performance.now();
       await invoke("pty_write", { id, data: "\\x03" });
       let tail = "";
       while (!/prompt-2> $/.test(tail)) tail = (tail + (await invoke("pty_read", { id, maxBytes }))).slice(-64);
       const seconds = (performance.now() - start) / 1000;
       await invoke("pty_close", { id });
       done(seconds);
     })().catch((error) => done(String(error)));`,
    FLOOD_MS,
    SHOWN_READ_BYTES,
  );
}

// The floor: a bare widget of the same build, size and options, over the app's terminal in the same web view,
// fed the same bytes as one text; from the write to the moment they are parsed.
async function bareWidgetSeconds(app: App, sessionId: string, mib: number): Promise<number> {
  return app.driver.executeAsyncScript<number>(
    `const [sessionId, mib, done] = arguments;
     const shown = window.__KESTROW_AUTOMATION__.terminal(sessionId).term;
     const place = document.getElementById("terminal-" + sessionId).getBoundingClientRect();
     const host = document.createElement("div");
     host.style.cssText = "position:fixed;z-index:9999;left:" + place.left + "px;top:" + place.top + "px;width:" +
       place.width + "px;height:" + place.height + "px";
     document.body.append(host);
     const { cols, rows, scrollback, fontFamily, fontSize, theme } = shown.options;
     const term = new shown.constructor({ cols: shown.cols, rows: shown.rows, scrollback, fontFamily, fontSize, theme });
     term.open(host);
     const line = "│ 0123456789 abcdefghijklmnopqrstuvwxyz ── ABCDEFGHIJKLMNOPQRSTUVWXYZ ─── │\\n";
     const bytes = new TextEncoder().encode(line).length;
     const text = line.repeat(Math.ceil((mib * 1024 * 1024) / bytes)).replaceAll("\\n", "\\r\\n");
     const start = performance.now();
     term.write(text, () => {
       const seconds = (performance.now() - start) / 1000;
       term.dispose();
       host.remove();
       done(seconds);
     });`,
    sessionId,
    mib,
  );
}

it("terminal latency and throughput in the window", { timeout: 1800000 }, async () => {
  const app = await App.start({ env: { KESTROW_SHELL: "/bin/bash" } });
  try {
    const folder = join(app.home, "bench");
    mkdirSync(folder);
    const sample = join(folder, "sample.txt");
    const bytes = writeSample(sample);
    await seedWorkspaces(app, [
      { id: "ws-bench", name: "Bench", path: folder },
      { id: "ws-flood", name: "Flood", path: folder },
    ]);
    const sessionId = await startFromPicker(app, "shell");
    await typeInto(app, sessionId, "PS1='$ '; echo ready-$((1+1))");
    await waitForText(app, sessionId, /^ready-2$/m);

    const keys = await keyLatencies(app, sessionId);
    const echoes = await bridgeEchoLatencies(app);
    const floorMedian = percentile(echoes, 0.5) + POLL_INTERVAL_MS / 2;
    const floorP95 = percentile(echoes, 0.95) + POLL_INTERVAL_MS * 0.95;
    console.log(
      [
        `keystroke to screen, ${keys.length} keys: median ${ms(percentile(keys, 0.5))}, p95 ${ms(percentile(keys, 0.95))}`,
        `  bridge echo without polling:   median ${ms(percentile(echoes, 0.5))}, p95 ${ms(percentile(echoes, 0.95))}`,
        `  floor with a ${POLL_INTERVAL_MS} ms poll:       median ${ms(floorMedian)}, p95 ${ms(floorP95)}` +
          ` (ratio ${(percentile(keys, 0.5) / floorMedian).toFixed(2)} / ${(percentile(keys, 0.95) / floorP95).toFixed(2)})`,
      ].join("\n"),
    );

    // The first cat meets the page's script cold, where the bare widget after it finds the widget's code
    // compiled already. Then each of the three in turn, several times: one run of each swings by a third
    // on a busy machine, and the medians of runs taken side by side compare like with like.
    const coldWidget = await widgetSeconds(app, sessionId, sample, 0);
    const widgets: number[] = [];
    const bridges: number[] = [];
    const bares: number[] = [];
    for (let run = 1; run <= THROUGHPUT_RUNS; run++) {
      widgets.push(await widgetSeconds(app, sessionId, sample, run));
      bridges.push(await bridgeSeconds(app, sample));
      bares.push(await bareWidgetSeconds(app, sessionId, SAMPLE_MIB));
    }
    const [widget, bridge, bare] = [widgets, bridges, bares].map((runs) => percentile(runs, 0.5));
    const mib = bytes / (1024 * 1024);
    console.log(
      [
        `cat of ${mib.toFixed(1)} MiB into the widget, median of ${THROUGHPUT_RUNS}: ${widget.toFixed(2)} s, ${(mib / widget).toFixed(1)} MiB/s` +
          ` (the first, on the page's cold script: ${coldWidget.toFixed(2)} s)`,
        `  through the bridge, no widget:  ${bridge.toFixed(2)} s, ${(mib / bridge).toFixed(1)} MiB/s (ratio ${(widget / bridge).toFixed(2)})`,
        `  bare widget fed the same bytes: ${bare.toFixed(2)} s, ${(mib / bare).toFixed(1)} MiB/s (app at ${(bare / widget).toFixed(2)} x its speed)`,
      ].join("\n"),
    );

    const interrupt = await interruptSeconds(app, sessionId);
    const bridgeInterrupt = await bridgeInterruptSeconds(app);
    console.log(
      [
        `Ctrl+C on a flood of yes, key to prompt: ${ms(interrupt * 1000)} (target at most 1000 ms)`,
        `  through the bridge, no widget:  ${ms(bridgeInterrupt * 1000)}`,
      ].join("\n"),
    );

    // Last, as it keeps the machine busy: terminals of another workspace printing as fast as they can, and the
    // keys typed into the one on screen again. Each waits for a file before it prints, so all four are made while
    // the page is calm, and start together once the bench workspace is back on screen.
    const go = join(folder, "flood-go");
    await activateWorkspace(app, "ws-flood");
    const flooding: string[] = [];
    for (let index = 0; index < FLOODING_TERMINALS; index++) {
      const session = await startFromPicker(app, "shell");
      flooding.push(session);
      // The typed line shows "flood-$((1+1))"; only the output starts with "flood-2".
      await typeInto(app, session, `until [ -e '${go}' ]; do sleep 0.1; done; yes "flood-$((1+1)) a line of an agent"`);
    }
    await activateWorkspace(app, "ws-bench");
    writeFileSync(go, "");
    for (const session of flooding) await waitForText(app, session, /^flood-2 /m, 60000);
    const busyKeys = await keyLatencies(app, sessionId, FLOOD_KEYS);
    const busyP95 = percentile(busyKeys, 0.95);
    console.log(
      `keystroke to screen with ${FLOODING_TERMINALS} terminals printing elsewhere, ${busyKeys.length} keys: median ${ms(percentile(busyKeys, 0.5))}, p95 ${ms(busyP95)}` +
        ` (floor p95 ${ms(floorP95)} + 20 ms = ${ms(floorP95 + 20)}, over the floor by ${ms(busyP95 - floorP95)})`,
    );
  } finally {
    await app.close();
  }
});
