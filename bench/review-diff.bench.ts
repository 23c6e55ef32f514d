// The review drawer in the real window: from the click on a large changed file to all its diff rows drawn,
// beside a floor measured in the same page (the same file pair through the bridge, the line diff on its
// texts, one plain div per line per pane made by DOM calls and laid out), for a file of 10,000 lines and one
// of 100,000; with the longest the window went without drawing a frame meanwhile, and the web process's
// memory with the larger diff open. Also the first preview's click to text in the code editor, and how much
// the web process grows from loading the editor: from a page showing only a one-line diff to the editor
// showing its first file.
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { until } from "selenium-webdriver";
import { it } from "vitest";
import { commitAll, git } from "../tests/e2e/git";
import { App, clickWhenReady } from "../tests/e2e/harness";
import { drawerButton, openDrawer } from "../tests/e2e/review-drawer";
import { dismissOfferedPicker, seedWorkspaces } from "../tests/e2e/workbench";
import { buildDiffRows } from "../lib/diff-rows";
import { clickAndTime, median, ms } from "./click-timer";

interface ChangedFile {
  name: string;
  lines: number;
  changes: number;
  samples: number;
}

const FILES: ChangedFile[] = [
  { name: "big.ts", lines: 10_000, changes: 300, samples: 10 },
  { name: "huge.ts", lines: 100_000, changes: 1000, samples: 5 },
];
const TARGET_RATIO = 3;
// Listed first, so it is the file the drawer selects when it opens and the page starts without the large diff.
const SMALL = "a-small.ts";

// The file's text before and after: `changes` lines spread evenly over it are rewritten.
function changedTexts(file: ChangedFile): { oldText: string; newText: string } {
  const line = (index: number, changed: boolean) =>
    changed ? `  const changed${index} = compute("${index}", ${index * 2}); // edited` : `  const value${index} = ${index}; // line`;
  const step = Math.floor(file.lines / file.changes);
  const isChanged = (index: number) => index < step * file.changes && index % step === Math.floor(step / 2);
  const text = (changed: (index: number) => boolean) =>
    Array.from({ length: file.lines }, (_, index) => `${line(index, changed(index))}\n`).join("");
  return { oldText: text(() => false), newText: text(isChanged) };
}

function makeRepository(folder: string): Map<string, { oldText: string; newText: string }> {
  git(folder, "init", "-q", "-b", "main");
  const texts = new Map(FILES.map((file) => [file.name, changedTexts(file)]));
  for (const [name, { oldText }] of texts) writeFileSync(join(folder, name), oldText);
  writeFileSync(join(folder, SMALL), "export const small = 1;\n");
  commitAll(folder, "first");
  for (const [name, { newText }] of texts) writeFileSync(join(folder, name), newText);
  writeFileSync(join(folder, SMALL), "export const small = 2;\n");
  return texts;
}

// Both panes end with the last row (the rows of a pane are its blocks' children, in order), the first row on
// screen shows its colours and the last one has been laid out. Read without a search of the rows, which would
// cost more than the frames it polls in.
const allRowsDrawn = (rows: number) =>
  `const panes = [...document.querySelectorAll(".changes-code-viewer .grid > div")];
   if (panes.length !== 2) return false;
   const lastRows = panes.map((pane) => pane.firstElementChild?.lastElementChild?.lastElementChild);
   if (!lastRows.every((row) => row?.dataset.diffRowIndex === "${rows - 1}")) return false;
   if (${rows > 1} && !panes.every((pane) => pane.querySelector("[data-diff-row-index] span") !== null)) return false;
   return lastRows.every((row) => row.getBoundingClientRect().height > 0);`;

const rowsInPanes = (app: App) =>
  app.driver.executeScript<number[]>(
    `return [...document.querySelectorAll(".changes-code-viewer .grid > div")].map((pane) => pane.querySelectorAll("[data-diff-row-index]").length);`,
  );

// The floor, in the same page: the pair through the bridge, the line diff, then one div per line per pane.
async function floorSample(app: App, rootPath: string, relativePath: string): Promise<number> {
  return app.driver.executeAsyncScript<number>(
    `const [rootPath, relativePath, done] = arguments;
     (async () => {
       const start = performance.now();
       const pair = await window.__KESTROW_INTERNALS__.invoke("project_file_pair",
         { rootPath, relativePath, oldRelativePath: null });
       const parts = window.__benchDiff.diffLines(pair.oldContent, pair.newContent);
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
    relativePath,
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

const mib = (value: number) => `${value.toFixed(1)} MiB`;

// The app's and the floor's samples take turns, so a change in the machine's load meets both alike.
async function measureDiff(app: App, folder: string, file: ChangedFile, rows: number): Promise<string[]> {
  const drawn: number[] = [];
  const gaps: number[] = [];
  const floor: number[] = [];
  let memory = { shown: 0, open: 0 };
  for (let sample = 0; sample <= file.samples; sample++) {
    await clickWhenReady(app.driver, drawerButton(SMALL));
    await app.driver.wait(() => app.driver.executeScript<boolean>(`return (() => { ${allRowsDrawn(1)} })()`), 600000);
    await app.driver.sleep(1000);
    const shown = webProcessMiB(app);
    const { elapsed, longestGap } = await clickAndTime(app, drawerButton(file.name), allRowsDrawn(rows));
    await app.driver.sleep(1000);
    // Read in the first round, before the floor's rows have passed through the page.
    if (sample === 0) memory = { shown, open: webProcessMiB(app) };
    const floorElapsed = await floorSample(app, folder, file.name);
    // The first round warms the page's caches; it is not counted.
    if (sample > 0) {
      drawn.push(elapsed);
      gaps.push(longestGap);
      floor.push(floorElapsed);
    }
  }
  const counted = await rowsInPanes(app);
  if (!counted.every((count) => count === rows)) throw new Error(`${file.name}: ${counted} rows drawn, not ${rows}`);
  return [
    `review diff of ${file.lines} lines changed in ${file.changes} places (${rows} rows), click to all rows drawn, median of ${file.samples}: ${ms(median(drawn))}` +
      ` (longest time without a frame meanwhile: ${ms(median(gaps))})`,
    `  floor (pair through the bridge, line diff, one div per line per pane): ${ms(median(floor))}` +
      ` (ratio ${(median(drawn) / median(floor)).toFixed(2)}, target at most ${TARGET_RATIO})`,
    `  web process with the diff open: ${mib(memory.open)} (${mib(memory.open - memory.shown)} more than with the one-line diff)`,
  ];
}

it("review diff and first preview in the window", { timeout: 3600000 }, async () => {
  const app = await App.start();
  try {
    await app.driver.manage().setTimeouts({ script: 600000 });
    const folder = join(app.home, "repo");
    mkdirSync(folder);
    const texts = makeRepository(folder);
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
        `first file preview, click to text in the editor: ${ms(preview.elapsed)}`,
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
    const report: string[] = [];
    for (const file of FILES) {
      const { oldText, newText } = texts.get(file.name)!;
      report.push(...(await measureDiff(app, folder, file, buildDiffRows(oldText, newText).length)));
    }
    console.log(report.join("\n"));
  } finally {
    await app.close();
  }
});
