import { mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, until } from "selenium-webdriver";
import { describe, expect, it } from "vitest";
import { useApp, type App } from "./harness";
import { dismissOfferedPicker } from "./workbench";

const dataFolder = (app: App) => join(app.home, "data", "com.kestrow.app");

const workspace = (id: string, name: unknown) => ({
  id,
  name,
  path: "/tmp",
  multiSource: false,
  color: "#3b82f6",
  openspecInitRequested: false,
  createdAt: "2025-01-01T00:00:00.000Z",
  updatedAt: "2025-01-01T00:00:00.000Z",
});

const activity = JSON.stringify({
  items: Array.from({ length: 5 }, (_, index) => ({
    id: `a${index}`,
    kind: "terminal-completed",
    workspaceId: "w1",
    workspaceName: "Site",
    read: false,
    createdAt: "2025-01-01T00:00:00.000Z",
  })),
  settings: { maxItems: 100, includeTerminalCompletions: true, includeFileChanges: true, markReadOnOpen: false },
});

// One kind of damage for each document, as a crash, a disk error or a newer version leaves them.
const damaged: Record<string, Buffer> = {
  // A null entry and a workspace whose name is an object beside one the page can show.
  workspaces: Buffer.from(
    JSON.stringify({ workspaces: [null, workspace("w1", "Site"), workspace("w2", { text: "Other" })], activeWorkspaceId: "w1" }),
  ),
  // A session whose title is an object.
  terminals: Buffer.from(
    JSON.stringify({ sessions: [{ id: "s1", workspaceId: "w1", title: { text: "T" }, createdAt: "x" }], activeSessionId: "s1" }),
  ),
  // Bytes that are not UTF-8.
  history: Buffer.from([...Buffer.from('{"entries":[{"id":"h1","workspaceId":"w1","command":"'), 0xff, 0xfe, ...Buffer.from('"}]}')]),
  // A theme a newer version might write.
  settings: Buffer.from(JSON.stringify({ themePreset: "midnight-2", defaultFontSize: 13, githubToken: "" })),
  // Cut short by 40 bytes.
  activity: Buffer.from(activity.slice(0, -40)),
};

const notices = [
  "Some of your saved workspaces could not be read and are left out.",
  "Some of your saved terminal sessions could not be read and are left out.",
  "Your command history could not be read, so it starts empty.",
  "Your saved settings could not be read, so the defaults are in use.",
  "Your AI activity feed could not be read, so it starts empty.",
].sort();

// The copies of unreadable documents in the data folder, by document.
function keptCopies(app: App): Record<string, Buffer[]> {
  const copies: Record<string, Buffer[]> = {};
  for (const file of readdirSync(dataFolder(app))) {
    const match = /^(\w+)\.unreadable-\d{8}-\d{6}(-\d+)?\.json$/.exec(file);
    if (match) (copies[match[1]] ??= []).push(readFileSync(join(dataFolder(app), file)));
  }
  return copies;
}

async function noticeLines(app: App): Promise<string[]> {
  const notice = await app.driver.wait(until.elementLocated(By.css("[role=alert] ul")), 15000);
  const lines = await notice.findElements(By.css("li"));
  return Promise.all(lines.map((line) => line.getText()));
}

async function shownWorkspaces(app: App): Promise<string[]> {
  await app.find("[data-workspace-id]", 15000);
  return app.driver.executeScript<string[]>(
    `return [...document.querySelectorAll("[data-workspace-id]")].map((row) => row.querySelectorAll("span")[1].textContent);`,
  );
}

// Saves of every document as the page makes them; the settings keep the token's empty place.
async function saveEveryDocument(app: App) {
  for (const name of Object.keys(damaged)) {
    const data = name === "settings" ? JSON.stringify({ themePreset: "ayu-light", githubToken: "" }) : "{}";
    expect(await app.invoke(`save_${name}`, { data })).toEqual({ ok: true, value: null });
  }
}

describe("documents the page cannot read", () => {
  const app = useApp();

  it("are kept where no later save reaches them, the user is told once, and the token stays", async () => {
    await app().find("header", 15000);
    expect(await app().invoke("set_access_token", { token: "ghp_E2eKeptToken" })).toEqual({ ok: true, value: null });
    mkdirSync(dataFolder(app()), { recursive: true });
    for (const [name, bytes] of Object.entries(damaged)) writeFileSync(join(dataFolder(app()), `${name}.json`), bytes);

    // The page starts, shows what it could read and says what it could not, and where the old text is.
    await app().restart();
    expect(await shownWorkspaces(app())).toEqual(["Site"]);
    const lines = await noticeLines(app());
    const paths = lines.map((line) => line.slice(line.indexOf(dataFolder(app()))));
    expect(lines.map((line) => line.slice(0, line.indexOf(" The whole file was kept as ")).trim()).sort()).toEqual(notices);
    for (const path of paths) expect(path).toMatch(/\.unreadable-\d{8}-\d{6}(-\d+)?\.json$/);
    // The grid offers the agent picker for the workspace without terminals, over the notice.
    await dismissOfferedPicker(app());
    await app().screenshot("damaged-documents-notice.png");
    await app().click("button[aria-label='Dismiss the notice']");
    expect(await app().driver.findElements(By.css("[role=alert]"))).toHaveLength(0);

    // A changed setting, then two further runs that each save every document.
    await app().click("button[aria-label=Settings]");
    await app().driver.wait(until.elementLocated(By.xpath("//button[normalize-space()='Theme']")), 5000).click();
    await app().driver.wait(until.elementLocated(By.xpath("//span[normalize-space()='Ayu Light']")), 5000).click();
    await app().driver.wait(
      () => readFileSync(join(dataFolder(app()), "settings.json"), "utf8").includes("ayu-light"),
      5000,
    );
    for (let run = 0; run < 2; run++) {
      await app().restart();
      await app().find("header", 15000);
      expect(await app().driver.findElements(By.css("[role=alert]"))).toHaveLength(0);
      await saveEveryDocument(app());
    }

    const copies = keptCopies(app());
    for (const [name, bytes] of Object.entries(damaged)) expect(copies[name], name).toEqual([bytes]);
    const settings = await app().invoke("load_settings");
    expect(settings.ok && JSON.parse(settings.value as string)).toMatchObject({ githubToken: "ghp_E2eKeptToken" });
  });

  it("a file where the data folder should be: the app starts and says the documents could not be read", async () => {
    await app().find("header", 15000);
    rmSync(dataFolder(app()), { recursive: true, force: true });
    writeFileSync(dataFolder(app()), "not a folder");
    await app().restart();
    await app().find("header", 15000);
    const lines = await noticeLines(app());
    // Nothing could be read or copied: the loads themselves failed.
    expect(lines.map((line) => line.replace(" It could not be copied aside and was left as it is.", "")).sort()).toEqual([
      "Your AI activity feed could not be read, so it starts empty.",
      "Your command history could not be read, so it starts empty.",
      "Your saved settings could not be read, so the defaults are in use.",
      "Your saved terminal sessions could not be read, so none are shown.",
      "Your saved workspaces could not be read, so none are shown.",
    ]);
    expect(lines.every((line) => line.endsWith("It could not be copied aside and was left as it is."))).toBe(true);
    await app().screenshot("data-folder-a-file.png");
  });
});
