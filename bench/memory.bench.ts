// Memory of the whole app in the real window, its web and network processes included (PSS, see
// process-memory.ts): just started; with a workspace open; with four terminals each holding 5,000 lines of
// scrollback, whose cost is counted from the workspace open; the same with a file in the code viewer and the
// review drawer showing a diff of 200 files; after closing all of them.
// Beside it, measured in the same run, the blank probe: GTK and WebKitGTK showing an empty page; and beside the
// four terminals, what a bare page of the same build costs holding four bare widgets of the same lines
// (bare-widget.ts), and beside the closed state what that page keeps once they are disposed. Each reading of
// the app and of the bare page is printed as it is and after a forced collection of the page's script heap
// (forced-collection.ts), which tells what the page holds from garbage not yet collected; after closing, it
// prints how many of the closed terminals the page still holds (reachable-terminals.ts).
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
import { readAsIsAndCollected, shownScriptHeap, type TwoReadings, type Way } from "./forced-collection";
import { treeMemory, type TreeMemory } from "./process-memory";
import { reachableTerminals, watchTerminal } from "./reachable-terminals";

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
const shownTwice = ({ asIs, collected, scriptHeap }: TwoReadings) =>
  `${shown(asIs)}; after a forced collection ${shown(collected)}, ${shownScriptHeap(scriptHeap)}`;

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

it("memory beside a blank window", { timeout: 1200000 }, async () => {
  const probe = await startBlankProbe();
  await settle();
  const blank = treeMemory(probe.pid);
  await probe.stop();

  const bare = await startBarePage();
  let bareStarted: TwoReadings;
  let bareHolding: TwoReadings;
  let bareClosed: TwoReadings;
  try {
    await settle();
    bareStarted = await readAsIsAndCollected(bare);
    await openBareWidgets(bare, TERMINALS, LINES, LINE);
    await settle();
    bareHolding = await readAsIsAndCollected(bare);
    await closeBareWidgets(bare);
    await settle(COLLECTED_MS);
    bareClosed = await readAsIsAndCollected(bare);
  } finally {
    await bare.close();
  }

  const app = await App.start({ env: { KESTROW_SHELL: "/bin/bash" } });
  try {
    await settle();
    const started = await readAsIsAndCollected(app);

    const folder = join(app.home, "bench");
    mkdirSync(folder);
    makeChangedRepository(folder);
    await seedWorkspaces(app, [{ id: "ws-bench", name: "Bench", path: folder }]);
    await settle();
    const opened = await readAsIsAndCollected(app);
    const sessions: string[] = [];
    for (let index = 0; index < TERMINALS; index++) {
      const session = await startFromPicker(app, "shell");
      sessions.push(session);
      await watchTerminal(app, session);
      await typeInto(app, session, `seq -f '${LINE}' ${LINES}`);
      await waitForText(app, session, new RegExp(`^${LINE.replace("%g", String(LINES))}$`, "m"), 60000);
    }
    await settle();
    const terminals = await readAsIsAndCollected(app);

    await openViewerAndDrawer(app);
    await settle();
    const busy = await readAsIsAndCollected(app);

    await closeDrawer(app);
    for (const session of sessions) {
      const before = (await visibleSessionIds(app)).length;
      await (await app.find(`[data-session-id='${session}'] button[title='Close session']`)).click();
      await app.driver.wait(async () => (await visibleSessionIds(app)).length < before, 5000, "a terminal did not close");
    }
    await settle(COLLECTED_MS);
    const closed = await readAsIsAndCollected(app);
    const held = await reachableTerminals(app);

    const ratio = (app: TreeMemory, bound: TreeMemory) => (app.totalMb / bound.totalMb).toFixed(2);
    const ownRatio = (app: TreeMemory, bound: TreeMemory) =>
      ((app.totalMb - app.filesMb) / (bound.totalMb - bound.filesMb)).toFixed(2);
    const ratios = (app: TwoReadings, bound: TwoReadings) =>
      `${ratio(app.asIs, bound.asIs)} as is (${ownRatio(app.asIs, bound.asIs)} outside mapped files), ` +
      `${ratio(app.collected, bound.collected)} after a forced collection (${ownRatio(app.collected, bound.collected)})`;
    // What holding the widgets adds to a started page, in all and outside the mapped files, whose share moves
    // with what else the machine runs.
    const cost = (holding: TreeMemory, start: TreeMemory) => holding.totalMb - start.totalMb;
    const ownCost = (holding: TreeMemory, start: TreeMemory) => cost(holding, start) - (holding.filesMb - start.filesMb);
    const costs = (holding: TreeMemory, start: TreeMemory) =>
      `+${cost(holding, start).toFixed(0)} MB, +${ownCost(holding, start).toFixed(0)} MB outside mapped files`;
    const besideBare = (which: Way) => {
      const [app, appStart, bareHeld, bareStart] = [terminals[which], opened[which], bareHolding[which], bareStarted[which]];
      return (
        `  ${which === "asIs" ? "as is" : "after a forced collection"}: over the workspace open ${costs(app, appStart)};` +
        ` the bare page holding them ${costs(bareHeld, bareStart)}; ratio of the costs ${(cost(app, appStart) / cost(bareHeld, bareStart)).toFixed(2)}` +
        ` (${(ownCost(app, appStart) / ownCost(bareHeld, bareStart)).toFixed(2)} outside mapped files)`
      );
    };
    console.log(
      [
        `memory, blank probe: ${shown(blank)}`,
        `memory, just started: ${shownTwice(started)}; ratio to the probe ${ratio(started.asIs, blank)} as is, ` +
          `${ratio(started.collected, blank)} after a forced collection`,
        `memory, a workspace open (its repository of ${CHANGED_FILES} changed files), no terminal: ${shownTwice(opened)}`,
        `memory, ${TERMINALS} terminals of ${LINES} lines: ${shownTwice(terminals)}`,
        `  bare page: ${shownTwice(bareStarted)}`,
        `  holding ${TERMINALS} bare widgets of ${LINES} lines: ${shownTwice(bareHolding)}`,
        besideBare("asIs"),
        besideBare("collected"),
        `memory, the same with a file in the code viewer and a diff of ${CHANGED_FILES} files in the review drawer: ` +
          `${shownTwice(busy)}`,
        `memory, after closing them: ${shownTwice(closed)}; ratio to just started ${ratios(closed, started)}; ` +
          `to the workspace open ${ratios(closed, opened)}`,
        `  closed terminals the page still holds: ${held.reachable} of ${held.watched}`,
        `  bare page after disposing its widgets: ${shownTwice(bareClosed)}; ratio to its start ${ratios(bareClosed, bareStarted)}`,
      ].join("\n"),
    );
  } finally {
    await app.close();
  }
});
