import { spawnSync } from "node:child_process";
import { chmodSync, mkdirSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, until } from "selenium-webdriver";
import { describe, expect, it } from "vitest";
import { commitAll, git } from "./git";
import { clickWhenReady, useApp } from "./harness";
import { DRAWER, drawerButton, openDrawer } from "./review-drawer";
import { dismissOfferedPicker, seedWorkspaces } from "./workbench";

/**
 * A repository as it arrives in an archive: its submodule's own configuration names a clean filter and a
 * long-running filter process for the submodule's files, each a script that leaves a file among the canaries.
 * The submodule's files are written again after the archive would have been unpacked, so that a status in the
 * submodule reads them through their filters. The top repository has one change of its own.
 */
function downloadedRepository(home: string) {
  const canaries = join(home, "canaries");
  mkdirSync(canaries);
  const canary = (name: string, then: string) => {
    const script = join(home, `${name}.sh`);
    writeFileSync(script, `#!/bin/sh\necho ran > '${join(canaries, name)}'\n${then}\n`);
    chmodSync(script, 0o755);
    return script;
  };
  const sub = join(home, "sub-source");
  mkdirSync(sub);
  git(sub, "init", "-q", "-b", "main");
  writeFileSync(join(sub, ".gitattributes"), "cleaned.txt filter=sub-clean\nprocessed.txt filter=sub-process\n");
  writeFileSync(join(sub, "cleaned.txt"), "c\n");
  writeFileSync(join(sub, "processed.txt"), "p\n");
  commitAll(sub, "sub");

  const repo = join(home, "repo");
  mkdirSync(repo);
  git(repo, "init", "-q", "-b", "main");
  writeFileSync(join(repo, "readme.md"), "# Repo\n");
  commitAll(repo, "first");
  git(repo, "-c", "protocol.file.allow=always", "submodule", "add", "-q", sub, "sub");
  commitAll(repo, "submodule");
  const inSub = join(repo, "sub");
  git(inSub, "config", "filter.sub-clean.clean", canary("sub-filter-clean", "cat"));
  git(inSub, "config", "filter.sub-process.process", canary("sub-filter-process", "exit 1"));
  for (const name of ["cleaned.txt", "processed.txt"]) {
    const file = join(inSub, name);
    rmSync(file);
    writeFileSync(file, name === "cleaned.txt" ? "c\n" : "p\n");
  }
  writeFileSync(join(repo, "readme.md"), "# Repo\nchanged\n");
  return { repo, canaries };
}

const ranCanaries = (folder: string) => readdirSync(folder).sort();

describe("a repository that came as an archive", () => {
  const app = useApp();

  it("opens with its submodule in the review drawer and Git Lens without running the submodule's filters", { timeout: 120_000 }, async () => {
    const { repo, canaries } = downloadedRepository(app().home);
    await seedWorkspaces(app(), [{ id: "w1", name: "Downloaded", path: repo }]);
    await dismissOfferedPicker(app());
    await openDrawer(app());
    await app().driver.wait(until.elementLocated(drawerButton("readme.md")), 15000);
    await app().click("button[aria-label='Git Lens']");
    await clickWhenReady(app().driver, By.xpath(`//button[@role="tab"][normalize-space()="Changes"]`));
    const lensFile = By.xpath(`//*[@role="dialog"][@aria-label="Git Lens"]//button[.//span[normalize-space()="readme.md"]]`);
    await app().driver.wait(until.elementLocated(lensFile), 15000);
    // The panel has read the whole repository: the diff of its first file is on screen.
    await app().driver.wait(
      () =>
        app().driver.executeScript<boolean>(
          `return document.querySelector("[role=dialog][aria-label='Git Lens'] .changes-code-viewer")?.textContent.includes("changed") === true`,
        ),
      15000,
      "the Git Lens panel shows no diff",
    );
    expect(ranCanaries(canaries)).toEqual([]);
    expect(await app().text(`${DRAWER} .min-h-12`)).toContain("+1");

    // The same looks from plain git run the submodule's filters: the configuration above is live.
    spawnSync("git", ["status"], { cwd: repo, env: { ...process.env, GIT_CONFIG_GLOBAL: "/dev/null", GIT_CONFIG_NOSYSTEM: "1" } });
    expect(ranCanaries(canaries)).toEqual(["sub-filter-clean", "sub-filter-process"]);
  });
});
