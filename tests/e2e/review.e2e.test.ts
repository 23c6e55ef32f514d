import { mkdirSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, Key, Origin, until, type WebElement } from "selenium-webdriver";
import { describe, expect, it } from "vitest";
import { commitAll, git } from "./git";
import { clickWhenReady, useApp, type App } from "./harness";
import { DRAWER, drawerButton, openDrawer } from "./review-drawer";
import { dismissOfferedPicker, seedWorkspaces } from "./workbench";

// The palette backgrounds of the two presets the test shows, as the editor paints them.
const DARK_BACKGROUND = "rgb(10, 10, 10)";
const LIGHT_BACKGROUND = "rgb(255, 255, 255)";

const lines = (count: number, name: (index: number) => string) =>
  Array.from({ length: count }, (_, index) => `${name(index)}\n`).join("");

/** A repository with a file changed in two distant places, an untracked file, a deletion and a staged rename. */
function makeRepository(folder: string) {
  mkdirSync(join(folder, "src"), { recursive: true });
  git(folder, "init", "-q", "-b", "main");
  writeFileSync(join(folder, "src/long.ts"), lines(1000, (index) => `export const value${index} = ${index};`));
  writeFileSync(join(folder, "gone.txt"), "soon deleted\n");
  writeFileSync(join(folder, "old-name.txt"), "moved\n");
  commitAll(folder, "first");
  const changed = lines(1000, (index) =>
    index === 10 || index === 900 ? `export const value${index} = "changed";` : `export const value${index} = ${index};`,
  );
  writeFileSync(join(folder, "src/long.ts"), changed);
  writeFileSync(join(folder, "notes.md"), "# untracked\n");
  rmSync(join(folder, "gone.txt"));
  git(folder, "mv", "old-name.txt", "new-name.txt");
}

async function paneScrollTops(app: App): Promise<number[]> {
  return app.driver.executeScript<number[]>(
    "return [...document.querySelectorAll('.changes-code-viewer .grid > div')].map((pane) => pane.scrollTop)",
  );
}

// Where a row stands in each pane's visible area, in pixels from the pane's top.
async function rowPositions(app: App, rowIndex: number): Promise<number[]> {
  return app.driver.executeScript<number[]>(
    `return [...document.querySelectorAll('.changes-code-viewer .grid > div')].map((pane) =>
       pane.querySelector('[data-diff-row-index="${rowIndex}"]').getBoundingClientRect().top - pane.getBoundingClientRect().top)`,
  );
}

// Whether a row shows its tokens coloured, in each pane.
async function rowsColoured(app: App, rowIndex: number): Promise<boolean[]> {
  return app.driver.executeScript<boolean[]>(
    `return [...document.querySelectorAll('.changes-code-viewer .grid > div')].map((pane) =>
       pane.querySelector('[data-diff-row-index="${rowIndex}"] .code-token-keyword') !== null)`,
  );
}

async function editorBackground(app: App): Promise<string> {
  return app.driver.executeScript<string>("return getComputedStyle(document.querySelector('.monaco-editor-background')).backgroundColor");
}

async function firstEditorLine(app: App): Promise<string> {
  return app.driver.executeScript<string>(
    "return document.querySelector('.monaco-editor .view-line')?.textContent.replace(/\\u00a0/g, ' ') ?? ''",
  );
}

async function dragEdge(app: App, handle: WebElement, x: number) {
  await app.driver.actions({ async: true }).move({ origin: handle }).press().move({ origin: Origin.POINTER, x, y: 0 }).release().perform();
}

describe("the review drawer in the real window", () => {
  const app = useApp();

  it("shows a repository's changes side by side and previews its files in the editor, all from the app", async () => {
    const repo = join(app().home, "repo");
    makeRepository(repo);
    await seedWorkspaces(app(), [{ id: "w1", name: "Repo", path: repo }]);
    await dismissOfferedPicker(app());
    await openDrawer(app());

    const status = await app().invoke("project_status", { rootPath: repo });
    if (!status.ok) throw new Error(JSON.stringify(status));
    const { additions, deletions } = status.value as { additions: number; deletions: number };
    for (const name of ["long.ts", "notes.md", "gone.txt", "new-name.txt"]) await app().driver.wait(until.elementLocated(drawerButton(name)), 10000);
    const header = await app().text(`${DRAWER} .min-h-12`);
    expect(header).toContain(`+${additions}`);
    expect(header).toContain(`-${deletions}`);

    await clickWhenReady(app().driver, drawerButton("long.ts"));
    await app().find(".changes-code-viewer [data-diff-row-index='900']", 10000);
    const changedBackgrounds = await app().driver.executeScript<string[]>(
      `return [...document.querySelectorAll('.changes-code-viewer .grid > div')].map((pane) =>
         getComputedStyle(pane.querySelector('[data-diff-row-index="10"]')).backgroundColor)`,
    );
    expect(changedBackgrounds.every((colour) => colour !== "rgba(0, 0, 0, 0)")).toBe(true);

    const reached = (rowIndex: number) => async () =>
      (await rowPositions(app(), rowIndex)).every((top) => top > 0 && top < 40);
    await app().click("button[aria-label='Next change']");
    await app().driver.wait(reached(10), 5000, "Next change did not reach the first block in both panes");
    await app().click("button[aria-label='Next change']");
    await app().driver.wait(
      reached(900),
      5000,
      "Next change did not reach the second block in both panes",
    );

    // Tokens are coloured only near view: the second change's rows in both panes, no longer the file's first lines.
    await app().driver.wait(
      async () => (await rowsColoured(app(), 900)).every(Boolean) && !(await rowsColoured(app(), 0)).some(Boolean),
      5000,
      "the rows in view were not the coloured ones",
    );

    // A scroll set while the smooth scroll to the change still runs would be carried on by it: the panes
    // must first hold still.
    let before: number[] = [];
    await app().driver.wait(async () => {
      await new Promise((done) => setTimeout(done, 100));
      const tops = await paneScrollTops(app());
      const still = tops.join() === before.join() && tops[0] === tops[1];
      before = tops;
      return still;
    }, 5000, "the panes did not come to rest at the second block");
    await app().driver.executeScript("document.querySelector('.changes-code-viewer .grid > div').scrollTop = 0");
    await app().driver.wait(async () => (await paneScrollTops(app())).every((top) => top === 0), 5000, "the panes did not scroll together");
    await app().driver.wait(async () => (await rowsColoured(app(), 0)).every(Boolean), 5000, "the first lines were not coloured again");
    expect(await app().driver.executeScript("return window.MonacoEnvironment === undefined")).toBe(true);

    await clickWhenReady(app().driver, drawerButton("Preview files"));
    await app().type(`${DRAWER} input[placeholder='Filter files...']`, "long");
    await clickWhenReady(app().driver, drawerButton("src/long.ts"));
    await app().driver.wait(async () => (await firstEditorLine(app())) === "export const value0 = 0;", 15000);
    expect(await editorBackground(app())).toBe(DARK_BACKGROUND);

    await app().click("button[aria-label='Settings']");
    await clickWhenReady(app().driver, By.xpath("//button[@role='tab'][normalize-space()='Theme']"));
    await clickWhenReady(app().driver, By.xpath("//button[.//span[text()='Default Light']]"));
    await app().driver.wait(async () => (await editorBackground(app())) === LIGHT_BACKGROUND, 5000, "the editor kept its theme");

    const outside = await app().driver.executeScript<string[]>(
      `const origin = location.protocol + "//" + location.host + "/";
       return performance.getEntriesByType("resource").map((entry) => entry.name).filter((name) => !name.startsWith(origin))`,
    );
    expect(outside).toEqual([]);
  });

  it("opens a newly chosen diff at its top and left edge, and keeps a refreshed one where it was", async () => {
    const repo = join(app().home, "repo");
    mkdirSync(repo);
    git(repo, "init", "-q", "-b", "main");
    // Two long and wide files, each changed in two places: a pane kept from one would stay scrolled on the other.
    const wide = (name: string, changed: (index: number) => string) =>
      lines(400, (index) => `const ${name}${index} = "${changed(index)}${"x".repeat(300)}";`);
    for (const name of ["a", "b"]) writeFileSync(join(repo, `${name}.ts`), wide(name, () => ""));
    commitAll(repo, "first");
    const edited = (marks: Record<number, string>) => (index: number) => marks[index] ?? "";
    writeFileSync(join(repo, "a.ts"), wide("a", edited({ 100: "edited", 300: "edited" })));
    writeFileSync(join(repo, "b.ts"), wide("b", edited({ 100: "edited", 300: "edited" })));
    await seedWorkspaces(app(), [{ id: "w1", name: "Repo", path: repo }]);
    await dismissOfferedPicker(app());
    await openDrawer(app());

    const places = () =>
      app().driver.executeScript<number[][]>(
        "return [...document.querySelectorAll('.changes-code-viewer .grid > div')].map((pane) => [pane.scrollTop, pane.scrollLeft])",
      );
    const diffShows = (text: string) =>
      app().driver.wait(
        () => app().driver.executeScript<boolean>(`return document.querySelector(".changes-code-viewer")?.textContent.includes(arguments[0]) === true`, text),
        15000,
        `the diff does not show ${text}`,
      );
    // Down in the new pane, which the old one follows, then each pane sideways on its own.
    const scrollBoth = async () => {
      await app().driver.executeScript("document.querySelectorAll('.changes-code-viewer .grid > div')[1].scrollTop = 3000");
      await app().driver.wait(async () => (await places()).every(([top]) => top === 3000), 5000, "the old pane did not follow");
      await app().driver.executeScript(
        `const [oldPane, newPane] = document.querySelectorAll('.changes-code-viewer .grid > div');
         oldPane.scrollLeft = 500;
         newPane.scrollLeft = 400;`,
      );
    };
    const scrolled = async () => JSON.stringify(await places()) === JSON.stringify([[3000, 500], [3000, 400]]);

    await diffShows("const a0");
    await scrollBoth();
    await app().driver.wait(scrolled, 5000, "the panes did not take the scroll");
    await clickWhenReady(app().driver, drawerButton("b.ts"));
    await diffShows("const b0");
    expect(await places()).toEqual([[0, 0], [0, 0]]);

    // Refresh reads the same first file again, now changed once more: it stays where it was read to.
    await clickWhenReady(app().driver, drawerButton("a.ts"));
    await diffShows("const a0");
    await scrollBoth();
    await app().driver.wait(scrolled, 5000, "the panes did not take the scroll");
    writeFileSync(join(repo, "a.ts"), wide("a", edited({ 100: "edited", 300: "edited", 350: "refreshed" })));
    await app().click("button[aria-label='Refresh review']");
    await diffShows("refreshed");
    expect(await places()).toEqual([[3000, 500], [3000, 400]]);

    // The same in the preview: a file read to its end, then another, which shows its first line.
    await clickWhenReady(app().driver, drawerButton("Preview files"));
    await clickWhenReady(app().driver, drawerButton("a.ts"));
    await app().driver.wait(async () => (await firstEditorLine(app())).startsWith("const a0"), 15000, "a.ts is not previewed");
    await app().click(`${DRAWER} .monaco-editor .view-lines`);
    await app().driver.actions().keyDown(Key.CONTROL).sendKeys(Key.END).keyUp(Key.CONTROL).perform();
    await app().driver.wait(async () => (await firstEditorLine(app())).startsWith("const a3"), 5000, "a.ts did not scroll to its end");
    await clickWhenReady(app().driver, drawerButton("b.ts"));
    await app().driver.wait(async () => (await firstEditorLine(app())).startsWith("const b"), 15000, "b.ts is not previewed");
    expect(await firstEditorLine(app())).toMatch(/^const b0 = /);
  });

  it("shows an unreadable first file's failure in the viewer and previews the next file picked", async () => {
    const folder = join(app().home, "plain");
    mkdirSync(join(folder, "inner"), { recursive: true });
    symlinkSync(join(folder, "inner"), join(folder, "a-link"));
    writeFileSync(join(folder, "b.txt"), "second file\n");
    await seedWorkspaces(app(), [{ id: "w1", name: "Plain", path: folder }]);
    await dismissOfferedPicker(app());
    await openDrawer(app());

    await app().driver.wait(until.elementLocated(By.xpath(`//aside//*[text()='Selected path is not a file' or text()='Failed to load file']`)), 15000);
    await clickWhenReady(app().driver, drawerButton("b.txt"));
    await app().driver.wait(async () => (await firstEditorLine(app())) === "second file", 15000);
  });

  it("scrolls a diff pane sideways only for lines longer than the pane", async () => {
    const repo = join(app().home, "repo");
    mkdirSync(repo);
    git(repo, "init", "-q", "-b", "main");
    writeFileSync(join(repo, "short.ts"), lines(20, (index) => `const a${index}=1;`));
    writeFileSync(join(repo, "wide.ts"), lines(20, (index) => `const b${index} = "${"y".repeat(200)}";`));
    commitAll(repo, "first");
    writeFileSync(join(repo, "short.ts"), lines(20, (index) => `const a${index}=${index === 5 ? 2 : 1};`));
    writeFileSync(join(repo, "wide.ts"), lines(20, (index) => `const b${index} = "${index === 5 ? "z" : "y".repeat(200)}";`));
    await seedWorkspaces(app(), [{ id: "w1", name: "Repo", path: repo }]);
    await dismissOfferedPicker(app());
    await openDrawer(app());

    // Each pane: how far it can scroll sideways.
    const sideways = async (text: string) => {
      await app().driver.wait(
        () => app().driver.executeScript<boolean>(`return document.querySelector(".changes-code-viewer")?.textContent.includes(arguments[0]) === true`, text),
        15000,
        `the diff does not show ${text}`,
      );
      return app().driver.executeScript<number[]>(
        "return [...document.querySelectorAll('.changes-code-viewer .grid > div')].map((pane) => pane.scrollWidth - pane.clientWidth)",
      );
    };
    await clickWhenReady(app().driver, drawerButton("short.ts"));
    expect(await sideways("const a5=2;")).toEqual([0, 0]);
    await clickWhenReady(app().driver, drawerButton("wide.ts"));
    const wide = await sideways('const b5 = "z";');
    expect(wide.every((room) => room > 0)).toBe(true);
  });

  it("keeps a dragged width through a reload of the page, as the same share of a window of any size", async () => {
    await seedWorkspaces(app(), [{ id: "w1", name: "Home", path: app().home }]);
    await dismissOfferedPicker(app());
    await openDrawer(app());
    const width = () => app().driver.executeScript<number>(`return document.querySelector("${DRAWER}").getBoundingClientRect().width`);
    const before = await width();
    await dragEdge(app(), await app().find("[role=separator][aria-label='Resize review panel']"), -60);
    await app().driver.wait(async () => (await width()) === before + 60, 5000, "the drag did not widen the drawer");

    await app().driver.navigate().refresh();
    await app().find("#terminal-pane-grid", 15000);
    await dismissOfferedPicker(app());
    await openDrawer(app());
    expect(await width()).toBe(before + 60);

    // The share of the window, within the drawer's limits: held at what fits a small window, given back in a
    // larger one.
    const windowWidth = await app().driver.executeScript<number>("return window.innerWidth");
    const share = (before + 60) / windowWidth;
    for (const next of [800, 1800]) {
      await app().driver.manage().window().setRect({ width: next, height: 800 });
      await app().driver.wait(async () => (await app().driver.executeScript("return window.innerWidth")) === next, 5000);
      const expected = Math.min(Math.max(720, next - 72), Math.max(720, Math.round(share * next)));
      await app().driver.wait(async () => (await width()) === expected, 5000, `the drawer is not ${expected} px wide in a ${next} px window`);
    }
  }, 120000);
});
