import { spawnSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, until } from "selenium-webdriver";
import { describe, expect, it } from "vitest";
import { commitAll, git } from "./git";
import { clickWhenReady, policyViolations, useApp, type App } from "./harness";
import { DRAWER, drawerButton, openDrawer } from "./review-drawer";
import { dismissOfferedPicker, seedWorkspaces } from "./workbench";

const lines = (count: number, line: (index: number) => string) => Array.from({ length: count }, (_, index) => `${line(index)}\n`).join("");

// Three files of different kinds for the preview, and a merge stopped on a conflict in conflict.txt.
function makeRepository(repo: string) {
  mkdirSync(repo);
  git(repo, "init", "-q", "-b", "main");
  git(repo, "config", "core.autocrlf", "false");
  writeFileSync(join(repo, "a.py"), lines(60, (index) => `value_${index} = "${index}"  # python`));
  writeFileSync(join(repo, "b.yaml"), lines(60, (index) => `key_${index}: value ${index}`));
  writeFileSync(join(repo, "c.txt"), lines(60, (index) => `windows line ${index}`).replaceAll("\n", "\r\n"));
  writeFileSync(join(repo, "conflict.txt"), lines(20, (index) => `base ${index}`));
  commitAll(repo, "base");
  git(repo, "switch", "-q", "-c", "topic");
  writeFileSync(join(repo, "conflict.txt"), lines(20, (index) => (index === 10 ? "theirs" : `base ${index}`)));
  commitAll(repo, "topic");
  git(repo, "switch", "-q", "main");
  writeFileSync(join(repo, "conflict.txt"), lines(20, (index) => (index === 10 ? "ours" : `base ${index}`)));
  commitAll(repo, "main");
  const merge = spawnSync("git", ["-c", "user.name=E2E", "-c", "user.email=e2e@example.com", "merge", "-q", "topic"], {
    cwd: repo,
    env: { ...process.env, GIT_CONFIG_GLOBAL: "/dev/null", GIT_CONFIG_NOSYSTEM: "1" },
  });
  if (merge.status === 0) throw new Error("the merge did not stop on its conflict");
}

// Where the editor's visible lines stand; lines drawn on one row share one top.
async function previewLineTops(app: App): Promise<number[]> {
  return app.driver.executeScript<number[]>(
    `return [...document.querySelectorAll("${DRAWER} .monaco-editor .view-line")].map((line) => line.getBoundingClientRect().top);`,
  );
}

async function previewShows(app: App, path: string, firstLine: string) {
  await clickWhenReady(app.driver, drawerButton(path));
  await app.driver.wait(
    () =>
      app.driver.executeScript<boolean>(
        `return [...document.querySelectorAll("${DRAWER} .monaco-editor .view-line")]
           .some((line) => line.textContent.replace(/\\u00a0/g, " ") === arguments[0]);`,
        firstLine,
      ),
    15000,
    `the preview does not show ${path}`,
  );
}

async function decorationWidths(app: App, selector: string): Promise<number[]> {
  return app.driver.executeScript<number[]>(
    `return [...document.querySelectorAll(arguments[0])].map((decoration) => decoration.getBoundingClientRect().width);`,
    selector,
  );
}

describe("the page's policy in the real window", () => {
  const app = useApp();

  it("refuses nothing while the preview switches files, the drawer shows a diff and the resolver a conflict", { timeout: 180_000 }, async () => {
    const repo = join(app().home, "repo");
    makeRepository(repo);
    await seedWorkspaces(app(), [{ id: "w1", name: "Repo", path: repo }]);
    await dismissOfferedPicker(app());

    await openDrawer(app());
    await app().find(".changes-code-viewer [data-diff-row-index='10']", 15000);
    await clickWhenReady(app().driver, drawerButton("Preview files"));
    for (const [path, firstLine] of [
      ["a.py", 'value_0 = "0"  # python'],
      ["b.yaml", "key_0: value 0"],
      ["c.txt", "windows line 0"],
    ]) {
      await previewShows(app(), path, firstLine);
      // The editor lays its lines out over a frame or two once it has the text.
      const drawnInRows = async () => {
        const tops = await previewLineTops(app());
        return tops.length > 10 && new Set(tops).size === tops.length;
      };
      await app().driver.wait(drawnInRows, 5000).catch(async () => {
        throw new Error(`${path}: the lines stand at ${await previewLineTops(app())}, not one to a row`);
      });
    }
    await app().click("button[aria-label='Hide review panel']");

    await app().click("button[aria-label='Git Lens']");
    await clickWhenReady(app().driver, By.xpath(`//button[normalize-space()="Resolve Conflicts"]`), 15000);
    await clickWhenReady(
      app().driver,
      By.xpath(`//li[@data-testid="conflicted-file"][.//div[normalize-space()="conflict.txt"]]//button[normalize-space()="Resolve"]`),
      15000,
    );
    await app().driver.wait(until.elementLocated(By.css("[data-testid=conflict-pane-result] .conflict-marker-ours")), 15000);
    for (const selector of [
      "[data-testid=conflict-pane-result] .conflict-marker-ours",
      "[data-testid=conflict-pane-result] .conflict-marker-theirs",
      "[data-testid=conflict-pane-ours] .git-diff-deleted",
      "[data-testid=conflict-pane-theirs] .git-diff-inserted",
    ]) {
      const widths = await decorationWidths(app(), selector);
      expect(widths.length, selector).toBeGreaterThan(0);
      expect(widths.every((width) => width > 0), `${selector}: ${widths}`).toBe(true);
    }

    expect(await policyViolations(app())).toEqual([]);
  });
});
