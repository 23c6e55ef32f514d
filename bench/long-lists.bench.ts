// The long lists of the main window, in the real app: the review drawer on a repository with 20,000 untracked
// files (build output in a download), opened and refreshed, and the Git Lens Worktrees tab on one with 2,000
// branches besides its own and 500 tags, chosen twice. Each prints the longest the window went without a
// frame from the click to its list drawn and a second after (target under 100 ms), beside the longest gap of
// the same page left alone as long (what the machine's load alone costs a frame) and the command that lists
// the entries answered through the bridge alone.
import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By } from "selenium-webdriver";
import { it } from "vitest";
import { commitAll, git } from "../tests/e2e/git";
import { App, clickWhenReady } from "../tests/e2e/harness";
import { drawerButton } from "../tests/e2e/review-drawer";
import { dismissOfferedPicker, seedWorkspaces } from "../tests/e2e/workbench";
import { clickAndTime, idleLongestGap, median, ms, type ClickTime } from "./click-timer";

const FOLDERS = 200;
const FILES_PER_FOLDER = 100;
const BRANCHES = 2000;
const TAGS = 500;
const SAMPLES = 3;
const TARGET_GAP_MS = 100;
// Watched after each list is drawn, for work the click started that still holds the window.
const WATCH_AFTER_MS = 1000;

const DRAWER_XPATH = "//aside[@aria-label='Review panel']";

const outputFile = (folder: number, file: number) =>
  `dist/part-${String(folder).padStart(3, "0")}/chunk-${String(file).padStart(3, "0")}.js`;

function untrackedRepository(folder: string): void {
  mkdirSync(folder);
  git(folder, "init", "-q", "-b", "main");
  writeFileSync(join(folder, "README.md"), "# Build output\n");
  commitAll(folder, "first");
  for (let part = 0; part < FOLDERS; part++) {
    mkdirSync(join(folder, "dist", `part-${String(part).padStart(3, "0")}`), { recursive: true });
    for (let file = 0; file < FILES_PER_FOLDER; file++) writeFileSync(join(folder, outputFile(part, file)), "x\n");
  }
}

function branchyRepository(folder: string): void {
  mkdirSync(folder);
  git(folder, "init", "-q", "-b", "main");
  writeFileSync(join(folder, "README.md"), "# Branches\n");
  commitAll(folder, "first");
  const refs = [
    ...Array.from({ length: BRANCHES }, (_, index) => `create refs/heads/feature/${String(index).padStart(4, "0")} HEAD`),
    ...Array.from({ length: TAGS }, (_, index) => `create refs/tags/v${index} HEAD`),
  ];
  execFileSync("git", ["update-ref", "--stdin"], {
    cwd: folder,
    env: { ...process.env, GIT_CONFIG_GLOBAL: "/dev/null", GIT_CONFIG_NOSYSTEM: "1" },
    input: `${refs.join("\n")}\n`,
  });
}

// The command's answer through the bridge from the page, without drawing anything.
function bridgeTime(app: App, command: string, args: Record<string, unknown>): Promise<number> {
  return app.driver.executeAsyncScript<number>(
    `const [command, args, done] = arguments;
     const start = performance.now();
     window.__KESTROW_INTERNALS__.invoke(command, args).then(() => done(performance.now() - start), (error) => done(String(error)));`,
    command,
    args,
  );
}

interface Samples {
  clicks: ClickTime[];
  // The longest frame gap of the same page left alone for as long as the click took and was watched: what
  // the machine's load alone costs a frame.
  idleGaps: number[];
  // The command that lists the entries, answered through the bridge alone.
  bridge: number[];
}

const noSamples = (): Samples => ({ clicks: [], idleGaps: [], bridge: [] });

async function sampleClick(app: App, samples: Samples, target: By, ready: string): Promise<void> {
  const click = await clickAndTime(app, target, ready, WATCH_AFTER_MS);
  samples.clicks.push(click);
  samples.idleGaps.push(await idleLongestGap(app, click.elapsed + WATCH_AFTER_MS));
}

function row(name: string, samples: Samples, command: string): string[] {
  const gaps = samples.clicks.map((sample) => sample.longestGap);
  return [
    `${name}, median of ${gaps.length}: ${ms(median(samples.clicks.map((sample) => sample.elapsed)))} to the list drawn;` +
      ` longest time without a frame ${ms(median(gaps))} (worst ${ms(Math.max(...gaps))}, target under ${TARGET_GAP_MS} ms)`,
    `  the idle page's longest time without a frame over as long: ${ms(median(samples.idleGaps))};` +
      ` ${command} through the bridge alone: ${ms(median(samples.bridge))}`,
  ];
}

// Scrolled to its end, the list that holds `row` shows its last entry: every entry is reachable.
async function scrollToEnd(app: App, row: By, lastRow: By): Promise<void> {
  await app.driver.executeScript(
    `let list = arguments[0];
     while (list && getComputedStyle(list).overflowY !== "auto") list = list.parentElement;
     list.scrollTop = list.scrollHeight;`,
    await app.driver.findElement(row),
  );
  await app.driver.wait(async () => (await app.driver.findElements(lastRow)).length > 0, 15000, "the last entry is not reachable");
}

async function reviewDrawer(app: App, rootPath: string): Promise<string[]> {
  const firstFile = "chunk-000.js";
  const listDrawn = `return document.evaluate("${DRAWER_XPATH}//button[.//*[text()='${firstFile}']]",
    document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue !== null;`;
  const refreshed = `return document.querySelector("button[aria-label='Refresh review']")?.disabled === false;`;
  const opened = noSamples();
  const refreshes = noSamples();
  for (let sample = 0; sample < SAMPLES; sample++) {
    await sampleClick(app, opened, By.css("button[aria-label='Show review panel']"), listDrawn);
    await sampleClick(app, refreshes, By.css("button[aria-label='Refresh review']"), refreshed);
    if (sample === 0) {
      const last = outputFile(FOLDERS - 1, FILES_PER_FOLDER - 1);
      const [folder, name] = [last.slice(0, last.lastIndexOf("/")), last.slice(last.lastIndexOf("/") + 1)];
      await scrollToEnd(app, drawerButton(firstFile), By.xpath(`${DRAWER_XPATH}//button[.//*[text()='${folder}']][.//*[text()='${name}']]`));
    }
    await clickWhenReady(app.driver, By.css("button[aria-label='Hide review panel']"));
    const answered = await bridgeTime(app, "project_status", { rootPath });
    opened.bridge.push(answered);
    refreshes.bridge.push(answered);
  }
  const files = FOLDERS * FILES_PER_FOLDER;
  return [
    ...row(`review drawer on ${files} untracked files, open`, opened, "project_status"),
    ...row(`review drawer on ${files} untracked files, Refresh`, refreshes, "project_status"),
  ];
}

async function worktreesTab(app: App, folder: string): Promise<string[]> {
  const tab = (name: string) => By.xpath(`//*[@role='tab'][normalize-space()='${name}']`);
  const cardsDrawn = `return document.querySelector("[data-testid=branch-card]") !== null;`;
  const graphDrawn = `return document.querySelector("[data-testid=branch-card]") === null;`;
  await clickWhenReady(app.driver, By.css("header button[aria-label='Git Lens']"));
  await app.driver.wait(
    () => app.driver.executeScript<boolean>(`return document.querySelector("[role=dialog][aria-label='Git Lens']")?.textContent.includes("${BRANCHES + 1} branches") === true;`),
    60000,
    "Git Lens did not load the branches",
  );
  const branches = await app.invoke("git_lens_branches", { rootPath: folder });
  if (!branches.ok) throw new Error(`git_lens_branches failed: ${JSON.stringify(branches)}`);
  const lastBranch = (branches.value as Array<{ name: string }>).at(-1)!.name;
  const card = (name: string) => By.xpath(`//*[@data-testid='branch-card'][.//*[text()='${name}']]`);
  const first = noSamples();
  const next = noSamples();
  for (let sample = 0; sample < SAMPLES; sample++) {
    await sampleClick(app, first, tab("Worktrees"), cardsDrawn);
    if (sample === 0) await scrollToEnd(app, By.css("[data-testid=branch-card]"), card(lastBranch));
    await clickAndTime(app, tab("Graph"), graphDrawn);
    await sampleClick(app, next, tab("Worktrees"), cardsDrawn);
    await clickWhenReady(app.driver, tab("Graph"));
    const answered = await bridgeTime(app, "git_lens_branches", { rootPath: folder });
    first.bridge.push(answered);
    next.bridge.push(answered);
  }
  return [
    ...row(`Worktrees tab on ${BRANCHES + 1} branches and ${TAGS} tags, first click`, first, "git_lens_branches"),
    ...row(`Worktrees tab on ${BRANCHES + 1} branches and ${TAGS} tags, next click`, next, "git_lens_branches"),
  ];
}

it("the review drawer and the Worktrees tab on long lists", { timeout: 3600000 }, async () => {
  const app = await App.start();
  try {
    await app.driver.manage().setTimeouts({ script: 600000 });
    const untracked = join(app.home, "untracked");
    const branchy = join(app.home, "branchy");
    untrackedRepository(untracked);
    branchyRepository(branchy);
    await seedWorkspaces(app, [
      { id: "files", name: "Files", path: untracked },
      { id: "branches", name: "Branches", path: branchy },
    ]);
    await dismissOfferedPicker(app);
    console.log((await reviewDrawer(app, untracked)).join("\n"));
    await app.click(`[data-workspace-id="branches"]`);
    await dismissOfferedPicker(app);
    console.log((await worktreesTab(app, branchy)).join("\n"));
  } finally {
    await app.close();
  }
});
