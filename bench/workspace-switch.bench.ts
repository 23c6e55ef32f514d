// Four workspaces of four shells, each printing a counter five times a second, as busy agents would: after each
// click on another workspace, how long until every pane of it shows the line its program printed last before the
// click. Beside it, the floor of that switch: the same kind of output on a terminal of the bench's own, which the
// page does not poll, read through the bridge right after the click, plus the wait for one poll.
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { it } from "vitest";
import { App } from "../tests/e2e/harness";
import { percentile } from "./key-latency";
import { activateWorkspace, seedWorkspaces, startFromPicker, typeInto, waitForText } from "../tests/e2e/workbench";

const WORKSPACES = 4;
const TERMINALS = 4;
const SWITCHES = 20;
const POLL_INTERVAL_MS = 100;
// How long each workspace stays on screen before the next click: its own output flows meanwhile, and that of
// the others waits for the page's reads of hidden terminals.
const DWELL_MS = 2000;

const ms = (value: number) => `${value.toFixed(0)} ms`;

// Prints "tick-N" five times a second and keeps N in the file named by its argument once the line is out
// (renamed into place, so the file is never read half written).
const COUNTER = `i=0; while :; do i=$((i+1)); echo "tick-$i"; echo $i > "$1.new"; mv "$1.new" "$1"; sleep 0.2; done\n`;
// The command that runs the counter in the bench's folder, short to type.
const counter = (name: string) => `bash counter.sh ${name}`;
// How long the setup waits for a counter's first lines: typing is slow on a busy machine.
const SETUP_WAIT_MS = 60000;

const lastTick = (folder: string, name: string) => Number(readFileSync(join(folder, name), "utf8"));

type Switch = { panes: number[]; bridge: number };

// Watches the panes and the bench's own terminal from the click on, which `click` then makes; answers each
// pane's time from the click to showing its line `tick-N` with N at least its `latest`, and the bridge's.
async function timeSwitch(
  app: App,
  click: () => Promise<void>,
  panes: { sessionId: string; latest: number }[],
  probe: { id: number; latest: number },
): Promise<Switch> {
  await app.driver.executeScript(
    `const [panes, probe] = arguments;
     const shows = (term, latest) => {
       const buffer = term.buffer.active;
       const end = buffer.baseY + buffer.cursorY;
       for (let y = Math.max(0, end - 3); y <= end; y++) {
         const tick = /^tick-(\\d+)$/.exec(buffer.getLine(y)?.translateToString(true) ?? "");
         if (tick && Number(tick[1]) >= latest) return true;
       }
       return false;
     };
     const result = (window.__switch = { panes: panes.map(() => null), bridge: null });
     const invoke = window.__KESTROW_INTERNALS__.invoke;
     window.addEventListener("click", () => {
       const start = performance.now();
       panes.forEach(({ sessionId, latest }, index) => {
         const { term } = window.__KESTROW_AUTOMATION__.terminal(sessionId);
         if (shows(term, latest)) return void (result.panes[index] = 0);
         const watch = term.onWriteParsed(() => {
           if (!shows(term, latest)) return;
           result.panes[index] = performance.now() - start;
           watch.dispose();
         });
       });
       (async () => {
         let tail = "";
         for (;;) {
           tail = (tail + (await invoke("pty_read", { id: probe.id }))).slice(-4096);
           const ticks = [...tail.matchAll(/tick-(\\d+)\\r\\n/g)].map((tick) => Number(tick[1]));
           if (ticks.some((tick) => tick >= probe.latest)) break;
         }
         result.bridge = performance.now() - start;
       })();
     }, { capture: true, once: true });`,
    panes,
    probe,
  );
  await click();
  let timed: { panes: (number | null)[]; bridge: number | null } = { panes: [], bridge: null };
  await app.driver.wait(
    async () => {
      timed = await app.driver.executeScript("return window.__switch");
      return timed.bridge !== null && timed.panes.every((pane) => pane !== null);
    },
    60000,
    "the panes never showed their latest lines",
  );
  return { panes: timed.panes as number[], bridge: timed.bridge! };
}

it("switching between workspaces of busy terminals", { timeout: 1800000 }, async () => {
  const app = await App.start({ env: { KESTROW_SHELL: "/bin/bash" } });
  try {
    const folder = join(app.home, "bench");
    mkdirSync(folder);
    writeFileSync(join(folder, "counter.sh"), COUNTER);
    const workspaces = Array.from({ length: WORKSPACES }, (_, index) => ({
      id: `ws-${index}`,
      name: `Busy ${index + 1}`,
      path: folder,
    }));
    await seedWorkspaces(app, workspaces);
    const sessions: { sessionId: string; file: string }[][] = [];
    for (const [index, workspace] of workspaces.entries()) {
      if (index > 0) await activateWorkspace(app, workspace.id);
      const own: { sessionId: string; file: string }[] = [];
      for (let terminal = 0; terminal < TERMINALS; terminal++) {
        const sessionId = await startFromPicker(app, "shell");
        const file = `count-${index}-${terminal}`;
        await typeInto(app, sessionId, counter(file));
        await waitForText(app, sessionId, /^tick-2$/m, SETUP_WAIT_MS);
        own.push({ sessionId, file });
      }
      sessions.push(own);
    }

    const probeFile = "count-probe";
    const probeId = await app.driver.executeAsyncScript<number>(
      `const [command, folder, done] = arguments;
       const invoke = window.__KESTROW_INTERNALS__.invoke;
       invoke("pty_create", { cwd: folder })
         .then(async (id) => { await invoke("pty_write", { id, data: command + "\\n" }); done(id); });`,
      counter(probeFile),
      folder,
    );
    await app.driver.wait(async () => {
      try {
        return lastTick(folder, probeFile) > 0;
      } catch {
        return false;
      }
    }, SETUP_WAIT_MS);

    const switches: { to: string; slowest: number; floor: number; bridge: number }[] = [];
    let shown = WORKSPACES - 1;
    for (let round = 0; round < SWITCHES; round++) {
      await new Promise((done) => setTimeout(done, DWELL_MS));
      shown = (shown + 1) % WORKSPACES;
      const target = sessions[shown];
      const panes = target.map(({ sessionId, file }) => ({ sessionId, latest: lastTick(folder, file) }));
      const timed = await timeSwitch(app, () => activateWorkspace(app, workspaces[shown].id), panes, {
        id: probeId,
        latest: lastTick(folder, probeFile),
      });
      switches.push({
        to: workspaces[shown].name,
        slowest: Math.max(...timed.panes),
        floor: timed.bridge + POLL_INTERVAL_MS,
        bridge: timed.bridge,
      });
    }

    const slowest = switches.map((one) => one.slowest);
    const floors = switches.map((one) => one.floor);
    console.log(
      [
        `${SWITCHES} switches between ${WORKSPACES} workspaces of ${TERMINALS} terminals counting five times a second:`,
        ...switches.map(
          (one, index) =>
            `  switch ${String(index + 1).padStart(2)} to ${one.to}: slowest pane ${ms(one.slowest)}` +
            ` (floor ${ms(one.floor)}: the bridge ${ms(one.bridge)} + a ${POLL_INTERVAL_MS} ms poll)`,
        ),
        `  slowest pane p50 ${ms(percentile(slowest, 0.5))}, p95 ${ms(percentile(slowest, 0.95))}` +
          `; floor p50 ${ms(percentile(floors, 0.5))}, p95 ${ms(percentile(floors, 0.95))}` +
          ` (target: p95 at most the floor's p95 + 200 ms = ${ms(percentile(floors, 0.95) + 200)})`,
      ].join("\n"),
    );
  } finally {
    await app.close();
  }
});
