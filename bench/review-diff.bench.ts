// The review drawer in the real window: from the click on a large changed file to all its diff rows drawn,
// beside a floor measured in the same page (the same file pair through the bridge, the line diff on its
// texts, one plain div per line per pane made by DOM calls and laid out). Also the first preview's click to
// text in the code editor, and how much the web process grows from loading the editor: from a page showing
// only a one-line diff to the editor showing its first file.
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { until, type By } from "selenium-webdriver";
import { it } from "vitest";
import { commitAll, git } from "../tests/e2e/git";
import { App, clickWhenReady } from "../tests/e2e/harness";
import { drawerButton, openDrawer } from "../tests/e2e/review-drawer";
import { dismissOfferedPicker, seedWorkspaces } from "../tests/e2e/workbench";
import { buildDiffRows } from "../lib/diff-rows";

const LINES = 10_000;
const CHANGES = 300;
const SAMPLES = 10;
const TARGET_RATIO = 3;
// Listed first, so it is the file the drawer selects when it opens and the page starts without the large diff.
const SMALL = "a-small.ts";

const median = (samples: number[]) => [...samples].sort((a, b) => a - b)[Math.floor(samples.length / 2)];
const ms = (value: number) => `${value.toFixed(1)} ms`;

function makeRepository(folder: string): { oldText: string; newText: string } {
  git(folder, "init", "-q", "-b", "main");
  const line = (index: number, changed: boolean) =>
    changed ? `  const changed${index} = compute("${index}", ${index * 2}); // edited` : `  const value${index} = ${index}; // line`;
  const step = Math.floor(LINES / CHANGES);
  const oldText = Array.from({ length: LINES }, (_, index) => `${line(index, false)}\n`).join("");
  const isChanged = (index: number) => index < step * CHANGES && index % step === Math.floor(step / 2);
  const newText = Array.from({ length: LINES }, (_, index) => `${line(index, isChanged(index))}\n`).join("");
  writeFileSync(join(folder, "big.ts"), oldText);
  writeFileSync(join(folder, SMALL), "export const small = 1;\n");
  commitAll(folder, "first");
  writeFileSync(join(folder, "big.ts"), newText);
  writeFileSync(join(folder, SMALL), "export const small = 2;\n");
  return { oldText, newText };
}

// In the page: the time from the next click to the moment `ready` holds and the frame after it has run.
async function armClickTimer(app: App, ready: string): Promise<void> {
  await app.driver.executeScript(
    `const ready = new Function(arguments[0]);
     window.__clickTimer = { result: null };
     window.addEventListener("click", () => {
       const start = performance.now();
       const poll = () => {
         if (!ready()) return requestAnimationFrame(poll);
         requestAnimationFrame(() => (window.__clickTimer.result = performance.now() - start));
       };
       requestAnimationFrame(poll);
     }, { capture: true, once: true });`,
    ready,
  );
}

async function clickAndTime(app: App, target: By, ready: string): Promise<number> {
  await armClickTimer(app, ready);
  await clickWhenReady(app.driver, target);
  // Laying out all rows can take minutes on a loaded machine; the wait only guards against a page that hangs.
  await app.driver.wait(() => app.driver.executeScript("return window.__clickTimer.result !== null"), 600000, "never drawn");
  return app.driver.executeScript<number>("return window.__clickTimer.result");
}

// Both panes hold every row, the first row on screen shows its colours and the last one has been laid out.
const allRowsDrawn = (rows: number) =>
  `const panes = [...document.querySelectorAll(".changes-code-viewer .grid > div")];
   if (panes.length !== 2) return false;
   const sides = panes.map((pane) => pane.querySelectorAll("[data-diff-row-index]"));
   if (!sides.every((side) => side.length === ${rows})) return false;
   if (${rows > 1} && !sides.every((side) => side[0].querySelector("span") !== null)) return false;
   return sides.every((side) => side[${rows - 1}].getBoundingClientRect().height > 0);`;

// The floor, in the same page: the pair through the bridge, the line diff, then one div per line per pane.
async function floorSample(app: App, rootPath: string): Promise<number> {
  return app.driver.executeAsyncScript<number>(
    `const [rootPath, done] = arguments;
     (async () => {
       const start = performance.now();
       const pair = await window.__KESTROW_INTERNALS__.invoke("project_file_pair",
         { rootPath, relativePath: "big.ts", oldRelativePath: null });
       const parts = window.__benchDiff.diffLines(pair.oldContent, pair.newContent, { timeout: 1000 });
       const host = document.createElement("div");
       host.style.cssText = "position:fixed;inset:0;display:grid;grid-template-columns:1fr 1fr;overflow:hidden;font:12px monospace";
       const panes = [document.createElement("div"), document.createElement("div")];
       for (const pane of panes) { pane.style.overflow = "auto"; host.appendChild(pane); }
       for (const part of parts) {
         const lines = part.value.split("\\n");
         if (lines[lines.length - 1] === "") lines.pop();
         for (const line of lines) {
           for (const [index, pane] of panes.entries()) {
             if ((index === 0 && part.added) || (index === 1 && part.removed)) continue;
             const row = document.createElement("div");
             row.textContent = line;
             pane.appendChild(row);
           }
         }
       }
       document.body.appendChild(host);
       panes[1].lastElementChild.getBoundingClientRect();
       requestAnimationFrame(() => {
         const elapsed = performance.now() - start;
         host.remove();
         done(elapsed);
       });
     })().catch((error) => done(String(error)));`,
    rootPath,
  );
}

function childProcesses(pid: number): number[] {
  return readdirSync(`/proc/${pid}/task`).flatMap((task) =>
    readFileSync(`/proc/${pid}/task/${task}/children`, "utf8").trim().split(" ").filter(Boolean).map(Number),
  );
}

// The proportional set size of the app's web process, in MiB; it may run below a sandbox helper of the app.
function webProcessMiB(app: App): number {
  const queue = childProcesses(app.appProcessId());
  while (queue.length > 0) {
    const pid = queue.shift()!;
    if (readFileSync(`/proc/${pid}/comm`, "utf8").startsWith("WebKitWebProces")) {
      const pss = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, "utf8"));
      if (pss) return Number(pss[1]) / 1024;
    }
    queue.push(...childProcesses(pid));
  }
  throw new Error("the app has no web process");
}

it("review diff and first preview in the window", { timeout: 3600000 }, async () => {
  const app = await App.start();
  try {
    await app.driver.manage().setTimeouts({ script: 600000 });
    const folder = join(app.home, "repo");
    mkdirSync(folder);
    const { oldText, newText } = makeRepository(folder);
    const rows = buildDiffRows(oldText, newText).length;
    const diffSource = readFileSync(join(__dirname, "../node_modules/diff/dist/diff.min.js"), "utf8");

    await seedWorkspaces(app, [{ id: "w1", name: "Bench", path: folder }]);
    await dismissOfferedPicker(app);
    await openDrawer(app);
    await app.driver.wait(until.elementLocated(drawerButton("big.ts")), 15000);
    const drawnOneRow = () => app.driver.executeScript<boolean>(`return (() => { ${allRowsDrawn(1)} })()`);
    await app.driver.wait(drawnOneRow, 15000, "the first file's diff was not drawn");
    await app.driver.sleep(1000);

    const memoryBefore = webProcessMiB(app);
    // Files mode selects the first top-level file, so its first preview starts with the mode's button.
    const preview = await clickAndTime(
      app,
      drawerButton("Preview files"),
      `return document.querySelector(".monaco-editor .view-line")?.textContent.includes("small") === true;`,
    );
    await app.driver.sleep(1000);
    const memoryAfter = webProcessMiB(app);
    console.log(
      [
        `first file preview, click to text in the editor: ${ms(preview)}`,
        `web process growth from loading the editor: ${(memoryAfter - memoryBefore).toFixed(1)} MiB` +
          ` (${memoryBefore.toFixed(1)} -> ${memoryAfter.toFixed(1)} MiB proportional set size)`,
      ].join("\n"),
    );

    await clickWhenReady(app.driver, drawerButton("Review changes"));
    await app.driver.wait(until.elementLocated(drawerButton("big.ts")), 15000);
    await app.driver.executeScript(
      `const module = { exports: {} };
       new Function("module", "exports", arguments[0])(module, module.exports);
       window.__benchDiff = module.exports;`,
      diffSource,
    );
    // The app's and the floor's samples take turns, so a change in the machine's load meets both alike.
    const drawn: number[] = [];
    const floor: number[] = [];
    for (let sample = 0; sample <= SAMPLES; sample++) {
      await clickWhenReady(app.driver, drawerButton(SMALL));
      await app.driver.wait(drawnOneRow, 600000);
      const elapsed = await clickAndTime(app, drawerButton("big.ts"), allRowsDrawn(rows));
      const floorElapsed = await floorSample(app, folder);
      // The first round warms the page's caches; it is not counted.
      if (sample > 0) {
        drawn.push(elapsed);
        floor.push(floorElapsed);
      }
    }

    console.log(
      [
        `review diff of ${LINES} lines changed in ${CHANGES} places (${rows} rows), click to all rows drawn, median of ${SAMPLES}: ${ms(median(drawn))}`,
        `  floor (pair through the bridge, line diff, one div per line per pane): ${ms(median(floor))}` +
          ` (ratio ${(median(drawn) / median(floor)).toFixed(2)}, target at most ${TARGET_RATIO})`,
      ].join("\n"),
    );
  } finally {
    await app.close();
  }
});
