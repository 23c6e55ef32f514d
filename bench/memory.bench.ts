// Memory of the whole app in the real window, its web and network processes included (PSS, see
// process-memory.ts): just started; with four terminals each holding 5,000 lines of scrollback; the same with
// a file in the code viewer and the review drawer showing a diff of 200 files; after closing all of them.
// Beside it, measured in the same run, the blank probe: GTK and WebKitGTK showing an empty page; and beside the
// four terminals, what a bare page of the same build costs holding four bare widgets of the same lines
// (bare-widget.ts), and beside the closed state what that page keeps once they are disposed.
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { until } from "selenium-webdriver";
import { it } from "vitest";
import { commitAll, git } from "../tests/e2e/git";
import { App, clickWhenReady } from "../tests/e2e/harness";
import { DRAWER, drawerButton, openDrawer } from "../tests/e2e/review-drawer";
import { seedWorkspaces, startFromPicker, typeInto, visibleSessionIds, waitForText } from "../tests/e2e/workbench";
import { closeBareWidgets, openBareWidgets, startBarePage } from "./bare-widget";
import { startBlankProbe } from "./blank-probe";
import { treeMemory, type TreeMemory } from "./process-memory";

const TERMINALS = 4;
const LINES = 5000;
const LINE = "scrollback line %g of an agent that prints a lot, like a build log";
const CHANGED_FILES = 200;
// Long enough that the web process and the garbage collector have settled after the last change on screen.
const SETTLE_MS = 5000;

// What closed views leave is garbage until the collector runs, which in an idle page took 10-15 s.
const COLLECTED_MS = 20000;

const settle = (ms = SETTLE_MS) => new Promise((done) => setTimeout(done, ms));
const shown = (memory: TreeMemory) => `${memory.totalMb.toFixed(0)} MB (${memory.parts.join(", ")})`;

// A repository of 200 small files, each changed in two places since its one commit.
function makeChangedRepository(folder: string): void {
  git(folder, "init", "-q", "-b", "main");
  const text = (index: number, edited: boolean) =>
    Array.from({ length: 60 }, (_, line) =>
      edited && line % 30 === 7 ? `export const value${line} = "edited ${index}";\n` : `export const value${line} = ${line};\n`,
    ).join("");
  for (let index = 0; index < CHANGED_FILES; index++) writeFileSync(join(folder, `file-${index}.ts`), text(index, false));
  commitAll(folder, "first");
  for (let index = 0; index < CHANGED_FILES; index++) writeFileSync(join(folder, `file-${index}.ts`), text(index, true));
}

// The drawer shows a file in the code editor, then the list of 200 changes with the first one's diff beside it.
async function openViewerAndDrawer(app: App): Promise<void> {
  await openDrawer(app);
  await clickWhenReady(app.driver, drawerButton("Preview files"));
  await app.driver.wait(
    () => app.driver.executeScript<boolean>(`return document.querySelector(".monaco-editor .view-line")?.textContent.includes("value") === true;`),
    60000,
    "the code editor did not show the file",
  );
  await clickWhenReady(app.driver, drawerButton("Review changes"));
  await app.driver.wait(until.elementLocated(drawerButton(`file-${CHANGED_FILES - 1}.ts`)), 60000);
  await app.driver.wait(
    () => app.driver.executeScript<boolean>(`return document.querySelectorAll(".changes-code-viewer [data-diff-row-index]").length > 0;`),
    60000,
    "the drawer did not show a diff",
  );
}

async function closeDrawer(app: App): Promise<void> {
  await app.click("button[aria-label='Hide review panel']");
  await app.driver.wait(
    () => app.driver.executeScript<boolean>(`return document.querySelector("${DRAWER}").childElementCount === 0;`),
    15000,
    "the drawer did not close",
  );
}

it("memory beside a blank window", { timeout: 900000 }, async () => {
  const probe = await startBlankProbe();
  await settle();
  const blank = treeMemory(probe.pid);
  await probe.stop();

  const bare = await startBarePage();
  let bareStarted: TreeMemory;
  let bareHolding: TreeMemory;
  let bareClosed: TreeMemory;
  try {
    await settle();
    bareStarted = treeMemory(bare.appProcessId());
    await openBareWidgets(bare, TERMINALS, LINES, LINE);
    await settle();
    bareHolding = treeMemory(bare.appProcessId());
    await closeBareWidgets(bare);
    await settle(COLLECTED_MS);
    bareClosed = treeMemory(bare.appProcessId());
  } finally {
    await bare.close();
  }

  const app = await App.start({ env: { KESTROW_SHELL: "/bin/bash" } });
  try {
    const pid = app.appProcessId();
    await settle();
    const started = treeMemory(pid);

    const folder = join(app.home, "bench");
    mkdirSync(folder);
    makeChangedRepository(folder);
    await seedWorkspaces(app, [{ id: "ws-bench", name: "Bench", path: folder }]);
    const sessions: string[] = [];
    for (let index = 0; index < TERMINALS; index++) {
      const session = await startFromPicker(app, "shell");
      sessions.push(session);
      await typeInto(app, session, `seq -f '${LINE}' ${LINES}`);
      await waitForText(app, session, new RegExp(`^${LINE.replace("%g", String(LINES))}$`, "m"), 60000);
    }
    await settle();
    const terminals = treeMemory(pid);

    await openViewerAndDrawer(app);
    await settle();
    const busy = treeMemory(pid);

    await closeDrawer(app);
    for (const session of sessions) {
      const before = (await visibleSessionIds(app)).length;
      await (await app.find(`[data-session-id='${session}'] button[title='Close session']`)).click();
      await app.driver.wait(async () => (await visibleSessionIds(app)).length < before, 5000, "a terminal did not close");
    }
    await settle(COLLECTED_MS);
    const closed = treeMemory(pid);

    const ratio = (app: TreeMemory, bound: TreeMemory) => (app.totalMb / bound.totalMb).toFixed(2);
    // What holding the widgets adds to a started page, in all and outside the mapped files, whose share moves
    // with what else the machine runs.
    const cost = (holding: TreeMemory, start: TreeMemory) => holding.totalMb - start.totalMb;
    const ownCost = (holding: TreeMemory, start: TreeMemory) => cost(holding, start) - (holding.filesMb - start.filesMb);
    const costs = (holding: TreeMemory, start: TreeMemory) =>
      `+${cost(holding, start).toFixed(0)} MB, +${ownCost(holding, start).toFixed(0)} MB outside mapped files`;
    console.log(
      [
        `memory, blank probe: ${shown(blank)}`,
        `memory, just started: ${shown(started)}, ratio to the probe ${ratio(started, blank)}`,
        `memory, ${TERMINALS} terminals of ${LINES} lines: ${shown(terminals)}, ratio to the probe ${ratio(terminals, blank)}`,
        `  over just started: ${costs(terminals, started)}`,
        `  bare page: ${shown(bareStarted)}; holding ${TERMINALS} bare widgets of ${LINES} lines: ${shown(bareHolding)},` +
          ` ${costs(bareHolding, bareStarted)}; ratio of the costs ${(cost(terminals, started) / cost(bareHolding, bareStarted)).toFixed(2)}` +
          ` (${(ownCost(terminals, started) / ownCost(bareHolding, bareStarted)).toFixed(2)} outside mapped files)`,
        `memory, the same with a file in the code viewer and a diff of ${CHANGED_FILES} files in the review drawer: ` +
          `${shown(busy)}, ratio to the probe ${ratio(busy, blank)}`,
        `memory, after closing them: ${shown(closed)}, ratio to just started ${ratio(closed, started)}`,
        `  bare page after disposing its widgets: ${shown(bareClosed)}, ratio to its start ${ratio(bareClosed, bareStarted)}`,
      ].join("\n"),
    );
  } finally {
    await app.close();
  }
});
