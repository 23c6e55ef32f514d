import { chmodSync, lstatSync, mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { By, Key, Origin } from "selenium-webdriver";
import { describe, expect, it } from "vitest";
import { locate, retryWhilePageSettles, useApp, waitUntil, type App } from "./harness";
import { dismissOfferedPicker, seedWorkspaces } from "./workbench";

const shippedSkills = resolve(__dirname, "../../skills");

// Every file below a folder with its bytes and whether it may be executed, by relative path.
function filesBelow(folder: string, prefix = ""): Record<string, string> {
  const files: Record<string, string> = {};
  for (const name of readdirSync(folder)) {
    const path = join(folder, name);
    const info = lstatSync(path);
    if (info.isDirectory()) Object.assign(files, filesBelow(path, `${prefix}${name}/`));
    else files[`${prefix}${name}`] = `${info.mode & 0o111 ? "x" : "-"} ${readFileSync(path, "utf8")}`;
  }
  return files;
}

// Waits until the panel's count reads `text` (taken from the page: the panel may still be fading in).
async function waitForCount(app: App, text: string) {
  const count = By.xpath("//*[@role='dialog']//span[contains(., ' skill')][not(*)]");
  await waitUntil(
    app.driver,
    async () => {
      const found = await app.driver.findElements(count);
      return found.length === 1 && (await found[0].getAttribute("textContent")) === text;
    },
    10000,
    `the count never read ${text}`,
  );
}

async function addButton(app: App, label: string) {
  return locate(app.driver, By.css(`[role=dialog] button[aria-label='${label}']`), 15000);
}

// Whether the button is enabled, asked of the button on the page now: the cards are drawn again when the
// project's state arrives.
function isAddEnabled(app: App, label: string) {
  return retryWhilePageSettles(async () => (await addButton(app, label)).isEnabled());
}

describe("the skill panel in the real window", () => {
  const app = useApp();

  it("lists the shipped skills and adds one to the project as a complete folder", async () => {
    const project = join(app().home, "project");
    const ownCopy = join(project, ".claude/skills/commit-message/SKILL.md");
    mkdirSync(join(project, ".claude/skills/commit-message"), { recursive: true });
    writeFileSync(ownCopy, "my own commit notes\n");
    await seedWorkspaces(app(), [{ id: "w1", name: "Project", path: project }]);
    await dismissOfferedPicker(app());

    await app().click("button[aria-label='Skill management']");
    await addButton(app(), "Add Review changes to this project");
    // Read from the page, since the panel may still be fading in.
    const names = await retryWhilePageSettles(async () => {
      const cards = await app().driver.findElements(By.css("[role=dialog] article h3"));
      return Promise.all(cards.map((card) => card.getAttribute("textContent")));
    });
    expect(names).toEqual(["Commit message", "Debug failure", "Review changes", "Write tests"]);
    expect(readdirSync(shippedSkills).length).toBe(4);
    await waitForCount(app(), "4 skills");

    await app().type("input[placeholder='Search skills...']", " DEBUG ");
    await waitForCount(app(), "1 skill");
    // Typed away as a user would: clearing the field from outside the page tells the page nothing.
    await app().type("input[placeholder='Search skills...']", Key.chord(Key.CONTROL, "a") + Key.BACK_SPACE);
    await waitForCount(app(), "4 skills");

    // The user's own copy of another skill counts as added and is left alone.
    expect(await isAddEnabled(app(), "Commit message is already added")).toBe(false);

    await retryWhilePageSettles(async () => (await addButton(app(), "Add Review changes to this project")).click());
    expect(await isAddEnabled(app(), "Review changes is already added")).toBe(false);
    expect(filesBelow(join(project, ".claude/skills/review-changes"))).toEqual(
      filesBelow(join(shippedSkills, "review-changes")),
    );
    expect(readFileSync(ownCopy, "utf8")).toBe("my own commit notes\n");
    expect(readdirSync(join(project, ".claude")).sort()).toEqual(["skills"]);

    // Closed, the panel is gone from the page; opened again, it shows the same marks.
    await app().click("[role=dialog] button[aria-label='Close skill management']");
    await waitUntil(app().driver, async () => (await app().driver.findElements(By.css("[role=dialog]"))).length === 0, 5000, "the panel stayed");
    await app().click("button[aria-label='Skill management']");
    expect(await isAddEnabled(app(), "Review changes is already added")).toBe(false);

    // A press on the backdrop right over the header button closes the panel and does not open it again.
    const { x, y, width, height } = await retryWhilePageSettles(async () =>
      (await app().find("button[aria-label='Skill management']")).getRect(),
    );
    const centre = { x: Math.round(x + width / 2), y: Math.round(y + height / 2) };
    await app().driver.actions().move({ ...centre, origin: Origin.VIEWPORT }).press().release().perform();
    await waitUntil(app().driver, async () => (await app().driver.findElements(By.css("[role=dialog]"))).length === 0, 5000, "the panel stayed");
    await new Promise((done) => setTimeout(done, 500));
    expect(await app().driver.findElements(By.css("[role=dialog]"))).toHaveLength(0);
  });
});

describe("a skills folder beside the program", () => {
  const app = useApp({ copyExecutable: true });

  it("is the catalogue, and each of its files and folders arrives with its own mode", async () => {
    const skill = join(dirname(app().executable), "skills", "private-notes");
    const modes: Record<string, number> = { "SKILL.md": 0o600, "run.sh": 0o750, "keys/key": 0o400, keys: 0o700, "": 0o750 };
    mkdirSync(join(skill, "keys"), { recursive: true });
    writeFileSync(join(skill, "SKILL.md"), "---\nname: Private notes\ndescription: Keeps its notes to itself.\n---\n");
    writeFileSync(join(skill, "run.sh"), "#!/bin/sh\n");
    writeFileSync(join(skill, "keys/key"), "not for everyone\n");
    for (const [path, mode] of Object.entries(modes)) chmodSync(join(skill, path), mode);
    const project = join(app().home, "project");
    mkdirSync(project);
    await seedWorkspaces(app(), [{ id: "w1", name: "Project", path: project }]);
    await dismissOfferedPicker(app());

    await app().click("button[aria-label='Skill management']");
    await retryWhilePageSettles(async () => (await addButton(app(), "Add Private notes to this project")).click());
    expect(await isAddEnabled(app(), "Private notes is already added")).toBe(false);
    const copy = join(project, ".claude/skills/private-notes");
    const copied = Object.fromEntries(Object.keys(modes).map((path) => [path, statSync(join(copy, path)).mode & 0o7777]));
    expect(copied).toEqual(modes);
    expect(readFileSync(join(copy, "keys/key"), "utf8")).toBe("not for everyone\n");
  });
});
