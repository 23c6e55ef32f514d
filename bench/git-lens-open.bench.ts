// The Git Lens panel opened on a repository of one commit, in the real app: from the click on the header's
// button to the commit drawn in the graph, beside what the panel cannot do without: its open delay (the
// skeleton's 180 ms) and its six commands answered through the bridge as the panel sends them (all at once),
// which run beside the delay. Target: the content within 100 ms of the later
// of the two, which on a small repository is the delay.
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By } from "selenium-webdriver";
import { it } from "vitest";
import { commitAll, git } from "../tests/e2e/git";
import { App, clickWhenReady } from "../tests/e2e/harness";
import { dismissOfferedPicker, seedWorkspaces } from "../tests/e2e/workbench";
import { clickAndTime, median, ms } from "./click-timer";

const SAMPLES = 10;
const OPEN_DELAY_MS = 180;
const TARGET_BEYOND_MS = 100;
const SUBJECT = "the only commit";
const SETTLE_MS = 1000;

// The panel's load through the bridge alone, from the page.
function commandsTime(app: App, rootPath: string): Promise<number> {
  return app.driver.executeAsyncScript<number>(
    `const [rootPath, done] = arguments;
     const invoke = window.__KESTROW_INTERNALS__.invoke;
     const start = performance.now();
     Promise.all([
       invoke("git_lens_summary", { rootPath }),
       invoke("git_lens_branches", { rootPath }),
       invoke("git_lens_worktrees", { rootPath }),
       invoke("git_lens_commits", { rootPath, allBranches: true, limit: 120 }),
       invoke("project_status", { rootPath }),
       invoke("git_lens_conflicted_files", { rootPath }),
     ]).then(() => done(performance.now() - start), (error) => done(String(error)));`,
    rootPath,
  );
}

it("Git Lens opened on a repository of one commit", { timeout: 600000 }, async () => {
  const app = await App.start();
  try {
    const folder = join(app.home, "repo");
    mkdirSync(folder);
    git(folder, "init", "-q", "-b", "main");
    writeFileSync(join(folder, "README.md"), "# One commit\n");
    commitAll(folder, SUBJECT);
    await seedWorkspaces(app, [{ id: "w1", name: "One", path: folder }]);
    await dismissOfferedPicker(app);

    const shown = `return document.querySelector("[role=dialog][aria-label='Git Lens']")?.textContent.includes("${SUBJECT}") === true;`;
    const opened: number[] = [];
    const floor: number[] = [];
    // The first opening also loads the panel's code; it is not counted.
    for (let sample = 0; sample <= SAMPLES; sample++) {
      const { elapsed } = await clickAndTime(app, By.css("header button[aria-label='Git Lens']"), shown);
      await clickWhenReady(app.driver, By.css("button[aria-label='Close Git Lens']"));
      // Closing the panel refreshes the sidebar's view of the repository; the next click comes once it is done,
      // as a user's would.
      await new Promise((settled) => setTimeout(settled, SETTLE_MS));
      const commands = await commandsTime(app, folder);
      if (sample === 0) continue;
      opened.push(elapsed);
      floor.push(commands);
    }
    const commands = median(floor);
    // The load runs beside the open delay: the panel cannot show its content before the later of the two.
    const least = Math.max(OPEN_DELAY_MS, commands);
    console.log(
      [
        `Git Lens on one commit, click to the commit drawn, median of ${SAMPLES}: ${ms(median(opened))}` +
          ` (fastest ${ms(Math.min(...opened))}, slowest ${ms(Math.max(...opened))})`,
        `  its six commands through the bridge alone: ${ms(commands)}; open delay ${ms(OPEN_DELAY_MS)}`,
        `  beyond the later of the two: ${ms(median(opened) - least)} (target at most ${TARGET_BEYOND_MS} ms)`,
      ].join("\n"),
    );
  } finally {
    await app.close();
  }
});
