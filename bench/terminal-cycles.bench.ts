// A day of terminals, in the real window: 60 times a shell started from the picker prints 2,000 lines and is
// closed with its "Close session" button; 60 times the same with one word of output; then 40 rounds of the
// review drawer previewing a file in the code editor, the Git Lens panel and a switch of workspace. The memory
// of the app's whole process tree (PSS, split as memory.bench.ts splits it) is read after every 10 cycles, as
// it is and after a forced collection of the page's script heap (forced-collection.ts), and each series prints
// its growth from its 10th cycle to its last, both ways, and how many of its closed terminals the page still
// holds. Beside them, measured in the same run, the
// floor: a bare page of the same build making and disposing the same widget with the same add-ons 60 times
// (bare-widget.ts), fed the same 2,000 lines. The mapped files' share of PSS moves with whatever else the
// machine runs, so each growth is also printed without it.
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By } from "selenium-webdriver";
import { it } from "vitest";
import { commitAll, git } from "../tests/e2e/git";
import { App, clickWhenReady, locate } from "../tests/e2e/harness";
import { DRAWER, drawerButton, openDrawer } from "../tests/e2e/review-drawer";
import {
  activateWorkspace,
  closePicker,
  isPickerOpen,
  seedWorkspaces,
  startFromPicker,
  typeInto,
  visibleSessionIds,
  waitForText,
} from "../tests/e2e/workbench";
import { closeBareWidgets, openBareWidgets, startBarePage } from "./bare-widget";
import { readAsIsAndCollected, shownScriptHeap, type TwoReadings, type Way } from "./forced-collection";
import type { TreeMemory } from "./process-memory";
import { reachableTerminals, watchTerminal } from "./reachable-terminals";

const TERMINAL_CYCLES = 60;
const DRAWER_ROUNDS = 40;
const LINES = 2000;
const LINE = "cycle line %g of an agent that prints a lot, like a build log";
const READ_EVERY = 10;
// Long enough for the web process and the garbage collector to settle after the last change on screen.
const SETTLE_MS = 5000;

const settle = () => new Promise((done) => setTimeout(done, SETTLE_MS));

interface Series {
  name: string;
  readings: { cycle: number; memory: TwoReadings }[];
  // Closed terminals the page still holds after the series and a forced collection, of all closed so far.
  held?: { reachable: number; watched: number };
}

async function measure(name: string, cycles: number, app: App, cycle: (index: number) => Promise<void>): Promise<Series> {
  const series: Series = { name, readings: [] };
  for (let index = 1; index <= cycles; index++) {
    await cycle(index);
    if (index % READ_EVERY !== 0) continue;
    await settle();
    series.readings.push({ cycle: index, memory: await readAsIsAndCollected(app) });
  }
  return series;
}

const withoutFiles = (memory: TreeMemory) => memory.totalMb - memory.filesMb;

function growth(series: Series, which: Way): { total: number; ownMemory: number } {
  const first = series.readings[0].memory[which];
  const last = series.readings[series.readings.length - 1].memory[which];
  return { total: last.totalMb - first.totalMb, ownMemory: withoutFiles(last) - withoutFiles(first) };
}

const scriptHeapGrowth = ({ readings }: Series) =>
  readings[readings.length - 1].memory.scriptHeap.liveMb - readings[0].memory.scriptHeap.liveMb;

const signed = (mb: number) => `${mb >= 0 ? "+" : ""}${mb.toFixed(0)} MB`;
const shown = (memory: TreeMemory) => `${memory.totalMb.toFixed(0)} MB (${memory.parts.join(", ")})`;
const WAYS = { asIs: "as is", collected: "after a forced collection" } as const;

// The series' growth read one way, and beside it the floor's unless it is the floor.
function grownOneWay(series: Series, floor: Series, which: Way): string {
  const grown = growth(series, which);
  const floorGrown = growth(floor, which);
  const besideFloor =
    series === floor
      ? ""
      : `; floor ${signed(floorGrown.total)}, ${signed(floorGrown.ownMemory)} outside mapped files` +
        ` (over the floor by ${signed(grown.ownMemory - floorGrown.ownMemory)})`;
  return `${signed(grown.total)}, ${signed(grown.ownMemory)} outside mapped files${besideFloor}`;
}

// The series' readings and growth, both ways.
function report(series: Series, floor: Series): string {
  const { cycle: from } = series.readings[0];
  const { cycle: to } = series.readings[series.readings.length - 1];
  const liveGrowth = scriptHeapGrowth(series);
  return [
    `${series.name}:`,
    ...series.readings.flatMap(({ cycle, memory }) => [
      `  after ${cycle}: ${shown(memory.asIs)}`,
      `    after a forced collection: ${shown(memory.collected)}, ${shownScriptHeap(memory.scriptHeap)}`,
    ]),
    ...(["asIs", "collected"] as const).map(
      (which) => `  growth from cycle ${from} to cycle ${to}, ${WAYS[which]}: ${grownOneWay(series, floor, which)}`,
    ),
    `  the script heap's live objects from cycle ${from} to cycle ${to}: ${liveGrowth >= 0 ? "+" : ""}${liveGrowth.toFixed(1)} MB`,
    ...(series.held ? [`  closed terminals the page still holds: ${series.held.reachable} of ${series.held.watched}`] : []),
  ].join("\n");
}

// A repository with one commit and a changed file, for the drawer's preview and Git Lens's graph.
function makeRepository(folder: string): void {
  mkdirSync(folder);
  git(folder, "init", "-q", "-b", "main");
  writeFileSync(join(folder, "app.ts"), Array.from({ length: 200 }, (_, line) => `export const value${line} = ${line};\n`).join(""));
  commitAll(folder, "first");
  writeFileSync(join(folder, "app.ts"), "export const value0 = 'edited';\n");
}

async function closeSession(app: App, session: string): Promise<void> {
  await (await app.find(`[data-session-id='${session}'] button[title='Close session']`)).click();
  await app.driver.wait(async () => !(await visibleSessionIds(app)).includes(session), 10000, "the terminal did not close");
}

async function terminalCycle(app: App, lines: number): Promise<void> {
  const session = await startFromPicker(app, "shell");
  await watchTerminal(app, session);
  if (lines > 0) {
    await typeInto(app, session, `seq -f '${LINE}' ${lines}`);
    await waitForText(app, session, new RegExp(`^${LINE.replace("%g", String(lines))}$`, "m"), 60000);
  } else {
    await typeInto(app, session, "echo wo''rd");
    await waitForText(app, session, /^word$/m, 60000);
  }
  await closeSession(app, session);
}

// The drawer previews a file in the code editor and closes; Git Lens shows its graph and closes; the other
// workspace comes on screen.
async function drawerRound(app: App, index: number): Promise<void> {
  await openDrawer(app);
  await clickWhenReady(app.driver, drawerButton("Preview files"));
  await clickWhenReady(app.driver, drawerButton("app.ts"));
  await app.driver.wait(
    () => app.driver.executeScript<boolean>(`return document.querySelector("${DRAWER} .monaco-editor .view-line")?.textContent.includes("value") === true;`),
    60000,
    "the code editor did not show the file",
  );
  await app.click("button[aria-label='Hide review panel']");
  await app.driver.wait(
    () => app.driver.executeScript<boolean>(`return document.querySelector("${DRAWER}").childElementCount === 0;`),
    15000,
    "the drawer did not close",
  );
  await app.click("header button[aria-label='Git Lens']");
  await locate(app.driver, By.css("button[aria-label^='Cherry-pick ']"), 30000);
  await app.click("button[aria-label='Close Git Lens']");
  await app.driver.wait(async () => (await app.driver.findElements(By.css("[role=dialog][aria-label='Git Lens']"))).length === 0, 15000);
  await activateWorkspace(app, index % 2 === 1 ? "ws-other" : "ws-bench");
  // The grid offers the picker for a workspace shown without a terminal, once.
  await new Promise((done) => setTimeout(done, 300));
  if (await isPickerOpen(app)) await closePicker(app);
}

it("memory over a day of terminals beside a bare widget page", { timeout: 5400000 }, async () => {
  const bare = await startBarePage();
  let floor: Series;
  try {
    floor = await measure(`floor: a bare widget made, fed ${LINES} lines and disposed`, TERMINAL_CYCLES, bare, async () => {
      await openBareWidgets(bare, 1, LINES, LINE);
      await closeBareWidgets(bare);
    });
  } finally {
    await bare.close();
  }

  const app = await App.start({ env: { KESTROW_SHELL: "/bin/bash" } });
  try {
    const bench = join(app.home, "bench");
    const other = join(app.home, "other");
    makeRepository(bench);
    makeRepository(other);
    await seedWorkspaces(app, [
      { id: "ws-bench", name: "Bench", path: bench },
      { id: "ws-other", name: "Other", path: other },
    ]);
    const printing = await measure(`terminals printing ${LINES} lines`, TERMINAL_CYCLES, app, () => terminalCycle(app, LINES));
    printing.held = await reachableTerminals(app);
    const quiet = await measure("terminals printing one word", TERMINAL_CYCLES, app, () => terminalCycle(app, 0));
    quiet.held = await reachableTerminals(app);
    const drawer = await measure("the drawer with a file preview, Git Lens and a workspace switch", DRAWER_ROUNDS, app, (index) =>
      drawerRound(app, index),
    );
    console.log([printing, quiet, drawer, floor].map((series) => report(series, floor)).join("\n"));
  } finally {
    await app.close();
  }
});
