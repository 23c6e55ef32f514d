// What the app costs while nobody touches it: the release app under the virtual display, left alone after
// each step, with the processor time of its whole process tree (app, web and network processes, shells) read
// from /proc. Beside it, in the same run, a blank GTK and WebKitGTK window showing an empty page.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { By, until } from "selenium-webdriver";
import { it } from "vitest";
import { App, clickWhenReady } from "../tests/e2e/harness";
import { seedWorkspaces, startFromPicker } from "../tests/e2e/workbench";
import { startBlankProbe } from "./blank-probe";
import { treeCpuSecondsSince, treeCpuTimes } from "./process-tree";

const SETTLE_MS = 10_000;
const MEASURE_MS = 20_000;
const SHELLS = 4;

const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

/** Percent of one core that `pid`'s tree uses over the measuring window, once the last step has settled. */
async function idlePercent(pid: number): Promise<number> {
  await sleep(SETTLE_MS);
  const before = treeCpuTimes(pid);
  await sleep(MEASURE_MS);
  return (treeCpuSecondsSince(pid, before) / (MEASURE_MS / 1000)) * 100;
}

async function openSettings(app: App, tab?: string) {
  await app.click("button[aria-label=Settings]");
  if (tab) await clickWhenReady(app.driver, By.xpath(`//*[@role='tab'][normalize-space()='${tab}']`));
}

async function closeDialog(app: App) {
  await app.click("[role=dialog] button[aria-label=Close]");
  await app.driver.wait(async () => (await app.driver.findElements(By.css("[role=dialog]"))).length === 0, 5000);
}

it("idle processor use beside a blank window", { timeout: 600_000 }, async () => {
  const figures: [string, number][] = [];
  const app = await App.start();
  try {
    const pid = app.appProcessId();
    await app.find("header", 15000);
    figures.push(["no workspace", await idlePercent(pid)]);

    const folder = join(app.home, "project");
    mkdirSync(folder);
    await seedWorkspaces(app, [{ id: "ws-idle", name: "Idle", path: folder }]);
    for (let shell = 0; shell < SHELLS; shell++) await startFromPicker(app, "shell");
    figures.push([`${SHELLS} idle shells`, await idlePercent(pid)]);

    await openSettings(app);
    await closeDialog(app);
    figures.push(["after the settings dialog", await idlePercent(pid)]);

    await openSettings(app, "Pet");
    await clickWhenReady(app.driver, By.xpath("//button[normalize-space()='Disabled']"));
    await app.driver.wait(until.elementLocated(By.xpath("//button[normalize-space()='Enabled']")), 5000);
    await closeDialog(app);
    figures.push(["with the pet enabled", await idlePercent(pid)]);
  } finally {
    await app.close();
  }

  const probe = await startBlankProbe();
  let blank: number;
  try {
    blank = await idlePercent(probe.pid);
  } finally {
    await probe.stop();
  }
  const percent = (value: number) => `${value.toFixed(1)}%`.padStart(6);
  console.log(
    [
      `idle processor use, percent of one core over ${MEASURE_MS / 1000} s after ${SETTLE_MS / 1000} s to settle:`,
      ...figures.map(([state, value]) => `  ${state.padEnd(26)} ${percent(value)}  (blank window ${percent(blank)})`),
    ].join("\n"),
  );
});
