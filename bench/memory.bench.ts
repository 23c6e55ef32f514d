// Memory of the whole app in the real window, its web and network processes included (PSS, see
// process-memory.ts): just started; with four terminals each holding 5,000 lines of scrollback; after closing
// them again. Beside it, measured in the same run, the blank probe: GTK and WebKitGTK showing an empty page.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { it } from "vitest";
import { App } from "../tests/e2e/harness";
import { seedWorkspaces, startFromPicker, typeInto, visibleSessionIds, waitForText } from "../tests/e2e/workbench";
import { startBlankProbe } from "./blank-probe";
import { treeMemory, type TreeMemory } from "./process-memory";

const TERMINALS = 4;
const LINES = 5000;
// Long enough that the web process and the garbage collector have settled after the last change on screen.
const SETTLE_MS = 5000;

const settle = () => new Promise((done) => setTimeout(done, SETTLE_MS));
const shown = (memory: TreeMemory) => `${memory.totalMb.toFixed(0)} MB (${memory.parts.join(", ")})`;

it("memory beside a blank window", { timeout: 900000 }, async () => {
  const probe = await startBlankProbe();
  await settle();
  const blank = treeMemory(probe.pid);
  await probe.stop();

  const app = await App.start({ env: { KESTROW_SHELL: "/bin/bash" } });
  try {
    const pid = app.appProcessId();
    await settle();
    const started = treeMemory(pid);

    const folder = join(app.home, "bench");
    mkdirSync(folder);
    await seedWorkspaces(app, [{ id: "ws-bench", name: "Bench", path: folder }]);
    const sessions: string[] = [];
    for (let index = 0; index < TERMINALS; index++) {
      const session = await startFromPicker(app, "shell");
      sessions.push(session);
      await typeInto(app, session, `seq -f 'scrollback line %g of an agent that prints a lot, like a build log' ${LINES}`);
      await waitForText(app, session, new RegExp(`^scrollback line ${LINES} of`, "m"), 60000);
    }
    await settle();
    const busy = treeMemory(pid);

    for (const session of sessions) {
      const before = (await visibleSessionIds(app)).length;
      await (await app.find(`[data-session-id='${session}'] button[title='Close session']`)).click();
      await app.driver.wait(async () => (await visibleSessionIds(app)).length < before, 5000, "a terminal did not close");
    }
    await settle();
    const closed = treeMemory(pid);

    const ratio = (app: TreeMemory, bound: TreeMemory) => (app.totalMb / bound.totalMb).toFixed(2);
    console.log(
      [
        `memory, blank probe: ${shown(blank)}`,
        `memory, just started: ${shown(started)}, ratio to the probe ${ratio(started, blank)}`,
        `memory, ${TERMINALS} terminals of ${LINES} lines: ${shown(busy)}, ratio to the probe ${ratio(busy, blank)}`,
        `memory, after closing them: ${shown(closed)}, ratio to just started ${ratio(closed, started)}`,
      ].join("\n"),
    );
  } finally {
    await app.close();
  }
});
