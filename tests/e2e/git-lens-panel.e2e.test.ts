import { execFileSync, spawnSync } from "node:child_process";
import { existsSync, mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, Key, until, type WebElement } from "selenium-webdriver";
import { describe, expect, it } from "vitest";
import { clickWhenReady, retryWhilePageSettles, useApp, type App } from "./harness";
import { DRAWER, drawerButton, openDrawer } from "./review-drawer";
import { dismissOfferedPicker, seedWorkspaces, terminalText, typeInto, visibleSessionIds, waitForText } from "./workbench";

const gitEnv = { ...process.env, GIT_CONFIG_GLOBAL: "/dev/null", GIT_CONFIG_NOSYSTEM: "1" };

function git(cwd: string, ...args: string[]): string {
  return execFileSync("git", args, { cwd, env: gitEnv, encoding: "utf8" });
}

function writeFiles(repo: string, files: Record<string, string>) {
  for (const [name, text] of Object.entries(files)) writeFileSync(join(repo, name), text);
}

function commitFiles(repo: string, files: Record<string, string>, message: string) {
  writeFiles(repo, files);
  git(repo, "add", ".");
  git(repo, "commit", "-q", "-m", message);
}

const crlf = (text: string) => text.replaceAll("\n", "\r\n");
const appSource = (a: number, b: number) => `export const a = ${a};\n// one\n// two\n// three\nexport const b = ${b};\n`;

/** A repository at `repo` without commits, on main, committing as the tests' user. */
function newRepository(repo: string): string {
  mkdirSync(repo);
  git(repo, "init", "-q", "-b", "main");
  git(repo, "config", "user.name", "E2E");
  git(repo, "config", "user.email", "e2e@example.com");
  return repo;
}

/** main and topic both change two places of app.ts, a CRLF file and a Markdown file. */
function conflictingRepository(repo: string) {
  newRepository(repo);
  git(repo, "config", "merge.conflictStyle", "diff3");
  git(repo, "config", "core.autocrlf", "false");
  commitFiles(repo, { "app.ts": appSource(1, 1), "win.txt": crlf("head\nvalue 1\ntail\n"), "notes.md": "# Notes\nold\n" }, "base");
  git(repo, "switch", "-q", "-c", "topic");
  commitFiles(repo, { "app.ts": appSource(3, 3), "win.txt": crlf("head\nvalue 3\ntail\n"), "notes.md": "# Notes\ntheirs\n" }, "topic");
  git(repo, "switch", "-q", "main");
  commitFiles(repo, { "app.ts": appSource(2, 2), "win.txt": crlf("head\nvalue 2\ntail\n"), "notes.md": "# Notes\nmine\n" }, "main");
}

/** A repository on main with one commit its bare remote lacks, a local branch dev, and origin/feature made elsewhere. */
function repositoryWithRemote(home: string) {
  const remote = join(home, "remote.git");
  const repo = join(home, "repo");
  const other = join(home, "other");
  git(home, "init", "-q", "--bare", "-b", "main", remote);
  newRepository(repo);
  commitFiles(repo, { "readme.md": "first\n" }, "first");
  git(repo, "remote", "add", "origin", remote);
  git(repo, "push", "-q", "-u", "origin", "main");
  git(repo, "branch", "dev");
  commitFiles(repo, { "pick.txt": "picked\n" }, "pick me");
  git(home, "clone", "-q", remote, other);
  git(other, "switch", "-q", "-c", "feature");
  git(other, "-c", "user.name=E2E", "-c", "user.email=e2e@example.com", "commit", "-q", "--allow-empty", "-m", "feature work");
  git(other, "push", "-q", "origin", "feature");
  return repo;
}

/** A dialog by its heading. */
function dialogXpath(title: string): string {
  return `//*[@role="dialog"][.//h2[normalize-space()="${title}"]]`;
}

function textXpath(text: string): string {
  return `//*[self::button or self::a or self::span or self::div][normalize-space()="${text}"]`;
}

/** How many nodes match, read inside the page so that a re-render in between cannot make a handle stale. */
async function countOf(app: App, xpath: string): Promise<number> {
  return app.driver.executeScript<number>(
    `return document.evaluate(arguments[0], document, null, XPathResult.ORDERED_NODE_SNAPSHOT_TYPE, null).snapshotLength;`,
    xpath,
  );
}

/** The text of the first node that matches, or null. */
async function textOf(app: App, xpath: string): Promise<string | null> {
  return app.driver.executeScript<string | null>(
    `return document.evaluate(arguments[0], document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue?.textContent ?? null;`,
    xpath,
  );
}

async function waitForCount(app: App, xpath: string, isWanted: (count: number) => boolean, message: string, timeout = 15000) {
  await app.driver.wait(async () => isWanted(await countOf(app, xpath)), timeout, message);
}

async function click(app: App, locator: By) {
  await clickWhenReady(app.driver, locator, 15000);
}

async function conflictedFiles(app: App): Promise<string[]> {
  return app.driver.executeScript<string[]>(
    `return [...document.querySelectorAll("[data-testid=conflicted-file]")].map((row) => row.textContent);`,
  );
}

async function waitForFiles(app: App, count: number) {
  await app.driver.wait(async () => (await conflictedFiles(app)).length === count, 15000, `not ${count} conflicted files`);
}

async function fileButton(app: App, file: string, label: string): Promise<WebElement> {
  return app.driver.findElement(
    By.xpath(`//li[@data-testid="conflicted-file"][.//div[normalize-space()="${file}"]]//button[normalize-space()="${label}"]`),
  );
}

const resultPane = "//div[@data-testid='conflict-pane-result']";

/** Clicks the first code lens of the result pane with this title and waits until the editor redrew the lenses. */
async function clickLens(app: App, title: string) {
  const lenses = `${resultPane}//a[normalize-space()="${title}"]`;
  await waitForCount(app, lenses, (count) => count > 0, `no "${title}" lens`);
  const before = await countOf(app, lenses);
  await click(app, By.xpath(`(${lenses})[1]`));
  await waitForCount(app, lenses, (count) => count < before, `the "${title}" lens stays`);
}

async function saveAndResolve(app: App) {
  const save = By.xpath(`//button[normalize-space()="Save & Resolve"]`);
  await app.driver.wait(async () => (await app.driver.findElement(save)).isEnabled(), 15000, "Save & Resolve stays disabled");
  await click(app, save);
}

const message = (repo: string, revision: string) => git(repo, "log", "-1", "--format=%B", revision);

describe("the Git Lens panel", () => {
  const app = useApp();

  it("resolves a merge's conflicts in the three-pane editor and shows the merge in the graph", { timeout: 240_000 }, async () => {
    const repo = join(app().home, "repo");
    conflictingRepository(repo);
    const ours = git(repo, "rev-parse", "main").trim();
    const theirs = git(repo, "rev-parse", "topic").trim();
    await seedWorkspaces(app(), [{ id: "ws-git", name: "Repo", path: repo }]);
    await dismissOfferedPicker(app());

    await app().click("button[aria-label='Git Lens']");
    await click(app(), By.xpath(`//button[@role="tab"][normalize-space()="Worktrees"]`));
    await click(app(), By.xpath(`//div[@data-testid="branch-card"][.//span[normalize-space()="topic"]]//button[@aria-label="Branch actions"]`));
    await click(app(), By.xpath(textXpath("Merge 'topic' into 'main'")));

    await waitForCount(app(), `//*[@role="alert"]//pre`, (count) => count > 0, "no red banner");
    expect(await textOf(app(), `//*[@role="alert"]//pre`)).toContain("CONFLICT");
    await waitForFiles(app(), 3);

    await retryWhilePageSettles(async () => (await fileButton(app(), "notes.md", "Theirs")).click());
    await waitForFiles(app(), 2);

    await retryWhilePageSettles(async () => (await fileButton(app(), "app.ts", "Resolve")).click());
    await clickLens(app(), "Accept Theirs");
    await clickLens(app(), "Accept Both");
    await click(app(), By.css("[data-testid=conflict-pane-result] .view-lines"));
    await app().driver.actions().keyDown(Key.CONTROL).sendKeys(Key.END).keyUp(Key.CONTROL).sendKeys("// by hand").perform();
    await saveAndResolve(app());
    await waitForFiles(app(), 1);

    await retryWhilePageSettles(async () => (await fileButton(app(), "win.txt", "Resolve")).click());
    await clickLens(app(), "Accept Ours");
    await saveAndResolve(app());
    await waitForCount(app(), textXpath("All Conflicts Resolved"), (count) => count > 0, "conflicts remain");
    await click(app(), By.xpath(`//button[normalize-space()="Complete Merge"]`));
    await waitForCount(app(), dialogXpath("Resolve Merge Conflicts"), (count) => count === 0, "the resolver stays");

    expect(git(repo, "log", "-1", "--format=%P").trim().split(" ")).toEqual([ours, theirs]);
    // Without git's comment lines that list the conflicts.
    expect(message(repo, "HEAD")).toBe("Merge branch 'topic'\n\n");
    expect(git(repo, "status", "--porcelain")).toBe("");
    expect(existsSync(join(repo, ".git", "MERGE_HEAD"))).toBe(false);
    const check = spawnSync("git", ["-c", "core.whitespace=cr-at-eol", "diff", "--check", "HEAD^", "HEAD"], { cwd: repo, env: gitEnv });
    expect(check.status).toBe(0);
    expect(git(repo, "show", "HEAD:app.ts")).toBe(
      "export const a = 3;\n// one\n// two\n// three\nexport const b = 2;\nexport const b = 3;\n// by hand",
    );
    expect(git(repo, "show", "HEAD:win.txt")).toBe(crlf("head\nvalue 2\ntail\n"));
    expect(git(repo, "show", "HEAD:notes.md")).toBe("# Notes\ntheirs\n");

    await click(app(), By.xpath(`//button[@role="tab"][normalize-space()="Graph"]`));
    const firstSubject = `(//button[starts-with(@aria-label, "Cherry-pick ")])[1]/preceding-sibling::span[contains(@class, "text-sm")]`;
    await app().driver.wait(async () => (await textOf(app(), firstSubject))?.startsWith("Merge branch 'topic'"), 15000, "the graph does not start with the merge");
    const outside = await app().driver.executeScript<string[]>(
      `return performance.getEntriesByType("resource").map((entry) => entry.name).filter((name) => !name.startsWith("kestrow://app/"));`,
    );
    expect(outside).toEqual([]);
  });

  it("shows the upstream counts, fetches, picks a commit and opens a remote branch's worktree in the terminal", { timeout: 240_000 }, async () => {
    const repo = repositoryWithRemote(app().home);
    await seedWorkspaces(app(), [{ id: "ws-remote", name: "Remote", path: repo }]);
    await dismissOfferedPicker(app());
    await app().click("button[aria-label='Git Lens']");
    await waitForCount(app(), textXpath("1↑ 0↓"), (count) => count > 0, "no 1↑ 0↓");

    await click(app(), By.xpath(`//button[normalize-space()="Fetch"]`));
    await waitForCount(app(), `//*[@role="status"]//pre`, (count) => count > 0, "no green banner", 30000);
    expect(await textOf(app(), `//*[@role="status"]//pre`)).toContain("feature");

    await click(app(), By.xpath(`//button[@role="tab"][normalize-space()="History"]`));
    const picked = git(repo, "rev-parse", "--short", "main").trim();
    await click(app(), By.css(`button[aria-label="Cherry-pick ${picked}"]`));
    const dialog = await app().driver.wait(until.elementLocated(By.xpath(dialogXpath("Cherry-pick commit"))), 15000);
    expect(await dialog.findElement(By.css("select")).getAttribute("value")).toBe("dev");
    await click(app(), By.xpath(`${dialogXpath("Cherry-pick commit")}//button[normalize-space()="Cherry-pick"]`));
    await waitForCount(app(), dialogXpath("Cherry-pick commit"), (count) => count === 0, "the pick dialog stays", 30000);
    expect(git(repo, "log", "-1", "--format=%s", "dev").trim()).toBe("pick me");

    await click(app(), By.xpath(`//button[@role="tab"][normalize-space()="Worktrees"]`));
    await click(app(), By.xpath(`//div[@data-testid="branch-card"][.//span[normalize-space()="feature"]]//button[normalize-space()="Create and use"]`));
    await waitForCount(app(), `//*[@role="dialog"][@aria-label="Git Lens"]`, (count) => count === 0, "the panel stays", 30000);
    const worktree = git(repo, "worktree", "list", "--porcelain")
      .split("\n\n")
      .find((entry) => entry.includes("branch refs/heads/feature"))!
      .split("\n")[0]
      .slice("worktree ".length);
    await app().driver.wait(async () => (await visibleSessionIds(app())).length === 1, 15000, "no terminal opened");
    const [session] = await visibleSessionIds(app());
    await typeInto(app(), session, "pwd");
    await waitForText(app(), session, worktree, 15000);
  });

  it("opens a newly chosen change at its top and left edge, and keeps a refreshed one where it was", async () => {
    const repo = newRepository(join(app().home, "repo"));
    // Two long and wide files, each changed in two places: panes kept from one would stay scrolled on the other.
    const wide = (name: string, marks: Record<number, string> = {}) =>
      Array.from({ length: 400 }, (_, index) => `const ${name}${index} = "${marks[index] ?? ""}${"x".repeat(300)}";\n`).join("");
    commitFiles(repo, { "a.ts": wide("a"), "b.ts": wide("b") }, "first");
    writeFiles(repo, { "a.ts": wide("a", { 100: "edited", 300: "edited" }), "b.ts": wide("b", { 100: "edited", 300: "edited" }) });
    await seedWorkspaces(app(), [{ id: "ws-wide", name: "Wide", path: repo }]);
    await dismissOfferedPicker(app());
    await app().click("button[aria-label='Git Lens']");
    await click(app(), By.xpath(`//button[@role="tab"][normalize-space()="Changes"]`));

    const panes = "[role=dialog][aria-label='Git Lens'] .changes-code-viewer .grid > div";
    const places = () =>
      app().driver.executeScript<number[][]>(`return [...document.querySelectorAll(arguments[0])].map((pane) => [pane.scrollTop, pane.scrollLeft])`, panes);
    const diffShows = (text: string) =>
      app().driver.wait(
        () => app().driver.executeScript<boolean>(`return document.querySelector(arguments[0])?.parentElement.textContent.includes(arguments[1]) === true`, panes, text),
        15000,
        `the diff does not show ${text}`,
      );
    const scrolled = [[3000, 500], [3000, 400]];
    const fileRow = (name: string) => By.xpath(`//*[@role="dialog"][@aria-label="Git Lens"]//button[.//span[normalize-space()="${name}"]]`);
    // Down in the new pane, which the old one follows, then each pane sideways on its own.
    const scrollAll = async () => {
      await app().driver.executeScript("document.querySelectorAll(arguments[0])[1].scrollTop = 3000", panes);
      await app().driver.wait(async () => (await places()).every(([top]) => top === 3000), 5000, "the old pane did not follow");
      await app().driver.executeScript(
        `const [oldPane, newPane] = document.querySelectorAll(arguments[0]);
         oldPane.scrollLeft = 500;
         newPane.scrollLeft = 400;`,
        panes,
      );
      await app().driver.wait(async () => JSON.stringify(await places()) === JSON.stringify(scrolled), 5000, "the panes did not take the scroll");
    };

    await diffShows("const a0");
    await scrollAll();
    await click(app(), fileRow("b.ts"));
    await diffShows("const b0");
    expect(await places()).toEqual([[0, 0], [0, 0]]);

    // Refresh reads the same file again, changed once more: it stays where it was read to.
    await click(app(), fileRow("a.ts"));
    await diffShows("const a0");
    await scrollAll();
    writeFiles(repo, { "a.ts": wide("a", { 100: "edited", 300: "edited", 350: "refreshed" }) });
    await click(app(), By.css("[role=dialog][aria-label='Git Lens'] button[aria-label=Refresh]"));
    await diffShows("refreshed");
    expect(await places()).toEqual(scrolled);
  });
});

/** The heading and the text of one of the conflict editor's side panes ("ours" or "theirs"). */
async function sidePane(app: App, side: "ours" | "theirs"): Promise<{ title: string; text: string }> {
  return app.driver.executeScript(
    `const pane = document.querySelector("[data-testid=conflict-pane-" + arguments[0] + "]");
     const lines = pane?.querySelector(".view-lines")?.textContent.replace(/\\u00a0/g, " ") ?? "";
     return { title: pane?.previousElementSibling.textContent ?? "", text: lines };`,
    side,
  );
}

async function waitForSidePane(app: App, side: "ours" | "theirs", text: string) {
  await app.driver.wait(async () => (await sidePane(app, side)).text.includes(text), 15000, `the ${side} pane does not show ${text}`);
}

/** The title of each of a listed file's buttons, by their labels. */
async function fileButtonTitles(app: App, file: string): Promise<Record<string, string>> {
  return app.driver.executeScript(
    `const row = [...document.querySelectorAll("[data-testid=conflicted-file]")].find((each) => each.textContent.includes(arguments[0]));
     return Object.fromEntries([...row.querySelectorAll("button")].map((button) => [button.textContent, button.title]));`,
    file,
  );
}

interface SideNames {
  button: string;
  tooltip: string;
  pane: string;
  /** What the pane shows. */
  text: string;
}

/** Checks how the list and the editor name each side of the file, and leaves the editor open. */
async function expectSides(app: App, file: string, ours: SideNames, theirs: SideNames) {
  await waitForFiles(app, 1);
  expect(await fileButtonTitles(app, file)).toMatchObject({ [ours.button]: ours.tooltip, [theirs.button]: theirs.tooltip });
  await retryWhilePageSettles(async () => (await fileButton(app, file, "Resolve")).click());
  await waitForSidePane(app, "ours", ours.text);
  await waitForSidePane(app, "theirs", theirs.text);
  expect((await sidePane(app, "ours")).title).toBe(ours.pane);
  expect((await sidePane(app, "theirs")).title).toBe(theirs.pane);
}

async function completeMerge(app: App) {
  await waitForCount(app, textXpath("All Conflicts Resolved"), (count) => count > 0, "conflicts remain");
  await click(app, By.xpath(`//button[normalize-space()="Complete Merge"]`));
  await waitForCount(app, dialogXpath("Resolve Merge Conflicts"), (count) => count === 0, "the resolver stays");
}

describe("what Git Lens keeps of the user's work", () => {
  const app = useApp();

  it("asks before a worktree takes over a terminal that runs a program, and on No opens another", { timeout: 240_000 }, async () => {
    const repo = newRepository(join(app().home, "repo"));
    commitFiles(repo, { "readme.md": "first\n" }, "first");
    git(repo, "branch", "side1");
    git(repo, "branch", "side2");
    await seedWorkspaces(app(), [{ id: "ws-busy", name: "Busy", path: repo }]);
    await dismissOfferedPicker(app());
    const createAndUse = async (branchName: string) => {
      await app().click("button[aria-label='Git Lens']");
      await click(app(), By.xpath(`//button[@role="tab"][normalize-space()="Worktrees"]`));
      await click(app(), By.xpath(`//div[@data-testid="branch-card"][.//span[normalize-space()="${branchName}"]]//button[normalize-space()="Create and use"]`));
    };
    const panelCloses = () =>
      waitForCount(app(), `//*[@role="dialog"][@aria-label="Git Lens"]`, (count) => count === 0, "the panel stays", 30000);
    const sleepers = () => app().descendants().filter((process) => process.name === "sleep").map((process) => process.pid);

    await createAndUse("side1");
    await panelCloses();
    await app().driver.wait(async () => (await visibleSessionIds(app())).length === 1, 15000, "no terminal opened");
    const [first] = await visibleSessionIds(app());
    await typeInto(app(), first, "sleep 4242");
    await app().driver.wait(async () => sleepers().length === 1, 15000, "the sleep did not start");
    const [sleeper] = sleepers();

    await createAndUse("side2");
    const question = `//*[@role="dialog"][.//h2[starts-with(normalize-space(), "End what runs in side1 and open it in ")]]`;
    await waitForCount(app(), question, (count) => count === 1, "no question before the busy terminal is reused");
    expect(await app().driver.executeScript("return document.activeElement.textContent")).toBe("No");
    await click(app(), By.xpath(`${question}//button[normalize-space()="No"]`));
    await panelCloses();
    await app().driver.wait(async () => (await visibleSessionIds(app())).length === 2, 15000, "no second terminal opened");
    const second = (await visibleSessionIds(app())).find((id) => id !== first)!;
    const worktree = git(repo, "worktree", "list", "--porcelain")
      .split("\n\n")
      .find((entry) => entry.includes("branch refs/heads/side2"))!
      .split("\n")[0]
      .slice("worktree ".length);
    await typeInto(app(), second, "pwd");
    await waitForText(app(), second, worktree, 15000);
    expect(sleepers()).toEqual([sleeper]);
    expect(await terminalText(app(), first)).toContain("sleep 4242");
  });

  it("shows a binary file as a notice with its sizes in the drawer and the Changes tab, and settles its conflict whole", { timeout: 240_000 }, async () => {
    const repo = newRepository(join(app().home, "repo"));
    // Binary by git's test, a NUL near the start, with line feeds that rows of text would be made of.
    const image = (size: number, fill: string) => `\0${"\n".repeat(10)}${fill.repeat(size - 11)}`;
    commitFiles(repo, { "shot.png": image(1024, "a") }, "base");
    git(repo, "switch", "-q", "-c", "topic");
    commitFiles(repo, { "shot.png": image(2048, "t") }, "their image");
    git(repo, "switch", "-q", "main");
    commitFiles(repo, { "shot.png": image(1536, "m") }, "my image");
    writeFiles(repo, { "shot.png": image(3072, "w"), "new.bin": image(512, "n") });
    await seedWorkspaces(app(), [{ id: "ws-binary", name: "Binary", path: repo }]);
    await dismissOfferedPicker(app());

    // The two counts at the end of the file's row in a list.
    const counts = (scope: string, file: string) =>
      app().driver.executeScript<string[]>(
        `const row = [...document.querySelectorAll(arguments[0] + " button")]
           .find((button) => [...button.querySelectorAll("span")].some((span) => span.textContent === arguments[1]));
         return row ? [...row.querySelectorAll(":scope > span")].slice(-2).map((span) => span.textContent) : [];`,
        scope,
        file,
      );
    const notice = "Binary file not shown (before: 1.5 KB, now: 3.0 KB)";

    await openDrawer(app());
    await click(app(), drawerButton("shot.png"));
    await waitForCount(app(), `//aside[@aria-label="Review panel"]//div[normalize-space()="${notice}"]`, (count) => count > 0, "no binary notice in the drawer");
    expect(await countOf(app(), `//aside[@aria-label="Review panel"]//*[contains(@class, "changes-code-viewer")]`)).toBe(0);
    expect(await counts(DRAWER, "shot.png")).toEqual(["-", "-"]);
    expect(await counts(DRAWER, "new.bin")).toEqual(["-", "-"]);
    await app().click("button[aria-label='Hide review panel']");

    await app().click("button[aria-label='Git Lens']");
    await click(app(), By.xpath(`//button[@role="tab"][normalize-space()="Changes"]`));
    await click(app(), By.xpath(`//*[@role="dialog"][@aria-label="Git Lens"]//button[.//span[normalize-space()="shot.png"]]`));
    await waitForCount(app(), `//*[@role="dialog"][@aria-label="Git Lens"]//div[normalize-space()="${notice}"]`, (count) => count > 0, "no binary notice in the Changes tab");
    expect(await counts("[role=dialog][aria-label='Git Lens']", "shot.png")).toEqual(["-", "-"]);

    git(repo, "checkout", "--", "shot.png");
    await click(app(), By.xpath(`//button[@role="tab"][normalize-space()="Worktrees"]`));
    await click(app(), By.xpath(`//div[@data-testid="branch-card"][.//span[normalize-space()="topic"]]//button[@aria-label="Branch actions"]`));
    await click(app(), By.xpath(textXpath("Merge 'topic' into 'main'")));
    await waitForFiles(app(), 1);
    await retryWhilePageSettles(async () => (await fileButton(app(), "shot.png", "Resolve")).click());
    await waitForCount(app(), textXpath("Binary file: keep one side whole with Ours or Theirs."), (count) => count === 1, "no binary notice in the resolver");
    await retryWhilePageSettles(async () => (await fileButton(app(), "shot.png", "Theirs")).click());
    await completeMerge(app());
    expect(git(repo, "show", "HEAD:shot.png")).toBe(image(2048, "t"));
  });

  it("draws the branch selector's value after a choice from its menu and after HEAD is detached outside the app", { timeout: 120_000 }, async () => {
    const repo = newRepository(join(app().home, "repo"));
    commitFiles(repo, { "readme.md": "first\n" }, "first");
    git(repo, "branch", "side2");
    await seedWorkspaces(app(), [{ id: "ws-detach", name: "Detach", path: repo }]);
    await dismissOfferedPicker(app());
    await app().click("button[aria-label='Git Lens']");
    const select = By.css("select[title='Switch branch']");
    const selectValue = () => app().driver.executeScript<string>(`return document.querySelector("select[title='Switch branch']")?.value`);
    await app().driver.wait(async () => (await selectValue()) === "main", 15000, "the selector does not show main");
    // What the web view draws, beside what it draws for the same select laid out afresh.
    const drawsItsValue = async () => {
      const shown = await (await app().driver.findElement(select)).takeScreenshot();
      await app().driver.executeScript(
        `const element = document.querySelector("select[title='Switch branch']");
         element.style.display = "none";
         element.getBoundingClientRect();
         element.style.display = "";`,
      );
      return shown === (await (await app().driver.findElement(select)).takeScreenshot());
    };

    // Chosen as a user does, in the menu the select opens.
    await app().driver.actions().move({ origin: await app().driver.findElement(select) }).click().sendKeys(Key.ARROW_DOWN, Key.ENTER).perform();
    await app().driver.wait(async () => git(repo, "branch", "--show-current").trim() === "side2" && (await selectValue()) === "side2", 15000, "no switch to side2");
    expect(await drawsItsValue()).toBe(true);

    git(repo, "checkout", "-q", "--detach");
    const head = git(repo, "rev-parse", "--short", "HEAD").trim();
    await click(app(), By.css("[role=dialog][aria-label='Git Lens'] button[aria-label=Refresh]"));
    await app().driver.wait(async () => (await selectValue()) === head, 15000, "the selector's value is not the detached commit");
    expect(await drawsItsValue()).toBe(true);
  });

  it("names each side of a stopped rebase and a stopped pick for what it holds, and commits without git's comment lines", { timeout: 240_000 }, async () => {
    const repo = newRepository(join(app().home, "repo"));
    commitFiles(repo, { "f.txt": "base\n" }, "base");
    git(repo, "switch", "-q", "-c", "conf");
    commitFiles(repo, { "f.txt": "mine\n" }, "my work");
    git(repo, "switch", "-q", "-c", "other", "main");
    commitFiles(repo, { "f.txt": "picked\n" }, "picked change");
    git(repo, "switch", "-q", "main");
    commitFiles(repo, { "f.txt": "upstream\n" }, "main work");
    git(repo, "switch", "-q", "conf");
    await seedWorkspaces(app(), [{ id: "ws-sides", name: "Sides", path: repo }]);
    await dismissOfferedPicker(app());

    // The rebase replays the user's commit onto main: stage 2 is main's text, stage 3 the user's.
    await app().click("button[aria-label='Git Lens']");
    await click(app(), By.xpath(`//button[@role="tab"][normalize-space()="Worktrees"]`));
    await click(app(), By.xpath(`//div[@data-testid="branch-card"][.//span[normalize-space()="main"]]//button[@aria-label="Branch actions"]`));
    await click(app(), By.xpath(textXpath("Rebase 'conf' onto 'main'")));
    await expectSides(
      app(),
      "f.txt",
      { button: "Upstream", tooltip: "Accept Upstream (Rebasing Onto)", pane: "Upstream (Rebasing Onto)", text: "upstream" },
      { button: "Yours", tooltip: "Accept Yours (Commit Being Rebased)", pane: "Yours (Commit Being Rebased)", text: "mine" },
    );
    await clickLens(app(), "Accept Yours");
    await saveAndResolve(app());
    await completeMerge(app());
    expect(git(repo, "rev-parse", "conf~1").trim()).toBe(git(repo, "rev-parse", "main").trim());
    expect(git(repo, "show", "conf:f.txt")).toBe("mine\n");
    expect(message(repo, "conf")).toBe("my work\n\n");

    // A pick brings the picked commit in as stage 3 onto the branch checked out.
    await click(app(), By.xpath(`//button[@role="tab"][normalize-space()="History"]`));
    const picked = git(repo, "rev-parse", "--short", "other").trim();
    await click(app(), By.css(`button[aria-label="Cherry-pick ${picked}"]`));
    const dialog = await app().driver.wait(until.elementLocated(By.xpath(dialogXpath("Cherry-pick commit"))), 15000);
    await dialog.findElement(By.css("select option[value='main']")).click();
    await click(app(), By.xpath(`${dialogXpath("Cherry-pick commit")}//button[normalize-space()="Cherry-pick"]`));
    await expectSides(
      app(),
      "f.txt",
      { button: "Ours", tooltip: "Accept Current Branch (Ours)", pane: "Ours (Current Branch)", text: "upstream" },
      { button: "Theirs", tooltip: "Accept Picked Commit (Theirs)", pane: "Theirs (Picked Commit)", text: "picked" },
    );
    await click(app(), By.xpath(`//button[normalize-space()="Cancel"]`));
    await retryWhilePageSettles(async () => (await fileButton(app(), "f.txt", "Theirs")).click());
    await completeMerge(app());
    expect(git(repo, "show", "main:f.txt")).toBe("picked\n");
    expect(message(repo, "main")).toBe("picked change\n\n");
  });
});
