import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, Key, Origin } from "selenium-webdriver";
import { describe, expect, it } from "vitest";
import { commitAll, git } from "./git";
import { clickWhenReady, useApp, waitUntil, type App } from "./harness";
import { dismissOfferedPicker } from "./workbench";

// A repository on branch "topic" with nested folders, an empty one, an image and a folder the tree leaves out.
function makeRepository(home: string, name = "repo"): string {
  const repo = join(home, name);
  for (const folder of ["docs", "empty", "src/lib", "node_modules/dep"]) mkdirSync(join(repo, folder), { recursive: true });
  const files = {
    "README.md": "# Demo\n",
    "package.json": "{}\n",
    "docs/guide.md": "guide\n",
    "src/app.ts": "export {};\n",
    "src/Logo.png": "png",
    "src/lib/util.ts": "export {};\n",
    "node_modules/dep/index.js": "\n",
  };
  for (const [path, text] of Object.entries(files)) writeFileSync(join(repo, path), text);
  git(repo, "init", "-q", "-b", "topic");
  commitAll(repo, "first");
  return repo;
}

// The app's native windows sit on the test's X display beside its web views; xdotool reaches them there.
function xdotool(...args: string[]): string {
  return execFileSync("xdotool", args, { encoding: "utf8", timeout: 10000 }).trim();
}

/** Waits for a shown window with this title and answers its X window id. */
function nativeWindow(title: string): string {
  return xdotool("search", "--sync", "--onlyvisible", "--name", `^${title}$`).split("\n")[0];
}

interface ShownWorkspace {
  name: string;
  label: string;
  dot: string;
  isActive: boolean;
}

async function shownWorkspaces(app: App): Promise<ShownWorkspace[]> {
  return app.driver.executeScript<ShownWorkspace[]>(
    `return [...document.querySelectorAll("[data-workspace-id]")].map((row) => {
       const [dot, name, label] = row.querySelectorAll("span");
       return { name: name.textContent, label: label.textContent, dot: getComputedStyle(dot).backgroundColor,
                isActive: row.classList.contains("bg-accent") };
     });`,
  );
}

// The visible tree rows: the path, the left padding and the icon.
async function treeRows(app: App): Promise<string[]> {
  return app.driver.executeScript<string[]>(
    `return [...document.querySelectorAll("section[aria-label=Source] button[title]")].map((row) => {
       const icon = [...row.querySelectorAll("svg")].pop().classList[1].replace("lucide-", "");
       return row.title + " " + row.style.paddingLeft + " " + icon;
     });`,
  );
}

// The element's text as drawn, also while a dialog's panel is still fading in.
async function shownText(app: App, css: string): Promise<string> {
  return app.driver.executeScript<string>("return arguments[0].innerText", await app.find(css));
}

const sourceText = (app: App) => shownText(app, "section[aria-label=Source]");

async function openMenuEntry(app: App, name: string, entry: "Edit" | "Delete") {
  const id = await app.driver.executeScript<string>(
    `return [...document.querySelectorAll("[data-workspace-id]")]
       .find((row) => row.querySelectorAll("span")[1].textContent === arguments[0]).dataset.workspaceId;`,
    name,
  );
  await app.click(`[data-workspace-id="${id}"] button[aria-label="Workspace menu"]`);
  await app.click(`[role=menu] button:nth-child(${entry === "Edit" ? 1 : 2})`);
}

// The Workspaces section's share of the sidebar's height, the stored split, and the page's cursor.
async function workspacesShare(app: App) {
  return app.driver.executeScript<{ percent: number; stored: string; cursor: string }>(
    `const section = document.querySelector("section[aria-label=Workspaces]");
     return { percent: Math.round(section.offsetHeight / section.parentElement.offsetHeight * 100),
              stored: sessionStorage.getItem("kestrow-workspace-sidebar-split"), cursor: document.body.style.cursor };`,
  );
}

// The question asked before a change ends terminals: its message, and where the focus is.
async function question(app: App): Promise<{ message: string; focused: string }> {
  return app.driver.executeScript(
    `const dialog = document.querySelector("[role=dialog][aria-describedby]");
     return dialog && { message: document.getElementById(dialog.getAttribute("aria-describedby")).textContent,
                        focused: dialog.contains(document.activeElement) ? document.activeElement.textContent : "" };`,
  );
}

async function answer(app: App, button: "Cancel" | "Delete" | "Update") {
  await clickWhenReady(app.driver, By.xpath(`//*[@role='dialog'][@aria-describedby]//button[normalize-space()='${button}']`));
  await waitUntil(app.driver, async () => (await question(app)) === null, 5000, "the question stayed");
}

// A restarted app on a busy machine can take a while to read every workspace's branch again.
async function waitFor(app: App, condition: () => Promise<boolean>, message: string) {
  await waitUntil(app.driver, condition, 20000, message);
}

async function documentOf(app: App, name: "workspaces" | "terminals") {
  const loaded = await app.invoke(`load_${name}`);
  expect(loaded.ok).toBe(true);
  return JSON.parse((loaded as { value: string }).value);
}

// Ids of the terminals the app has opened and not closed; ids are handed out from 0, so the first id that
// was never opened ends the search.
async function runningTerminals(app: App): Promise<number[]> {
  const running: number[] = [];
  for (let id = 0; ; id++) {
    const write = await app.invoke("pty_write", { id, data: "" });
    if (!write.ok && write.error === "PTY instance not found") return running;
    if (write.ok) running.push(id);
  }
}

describe("workspaces in the sidebar", () => {
  const app = useApp();

  it("creates a workspace on a git repository through the dialog, shows its branch and files, splits the sections", async () => {
    const repo = makeRepository(app().home);
    await app().find("header", 15000);
    await waitFor(
      app(),
      async () => (await shownText(app(), "section[aria-label=Workspaces]")).includes("No workspaces"),
      "no empty list",
    );
    expect(await sourceText(app())).toContain("Set a workspace path.");

    await app().click("section[aria-label=Workspaces] button[title='New Workspace']");
    expect(await shownText(app(), "[role=dialog] h2")).toBe("New Workspace");
    await app().type("input[placeholder='My Project']", "Demo");
    await app().type("input[placeholder='/path/to/project']", repo);
    await app().click("[role=dialog] button[aria-label='Green']");
    await app().click("[role=dialog] button[type=submit]");

    await waitFor(app(), async () => (await shownWorkspaces(app()))[0]?.label === "topic", "no branch label");
    expect(await shownWorkspaces(app())).toEqual([
      { name: "Demo", label: "topic", dot: "rgb(34, 197, 94)", isActive: true },
    ]);
    // The new workspace has no terminal yet, so the terminal grid offers the agent picker; it is closed here.
    await dismissOfferedPicker(app());
    expect((await app().driver.findElements({ css: "[role=dialog]" })).length).toBe(0);
    const [stored] = (await documentOf(app(), "workspaces")).workspaces;
    expect(stored).toMatchObject({ name: "Demo", path: repo, color: "#22c55e", multiSource: false });

    // Folders first, then by name; a folder's entries follow it and show while it is open.
    await waitFor(app(), async () => (await treeRows(app())).length > 0, "no source tree");
    expect(await sourceText(app())).toMatch(/^SOURCE\nrepo\ntopic/);
    expect(await treeRows(app())).toEqual([
      "docs 10px folder",
      "empty 10px folder",
      "src 10px folder",
      "README.md 10px file-text",
      "package.json 10px file-text",
    ]);
    await app().click("button[title='src']");
    await app().click("button[title='src/lib']");
    expect(await treeRows(app())).toEqual([
      "docs 10px folder",
      "empty 10px folder",
      "src 10px folder",
      "src/lib 24px folder",
      "src/lib/util.ts 38px file-text",
      "src/Logo.png 24px file-image",
      "src/app.ts 24px file-text",
      "README.md 10px file-text",
      "package.json 10px file-text",
    ]);
    await app().click("button[title='src']");
    expect(await treeRows(app())).toHaveLength(5);

    // The handle between the sections moves the split within 24..72 % and keeps it for the page's session.
    for (const [offset, percent] of [
      [300, 72],
      [-450, 24],
    ]) {
      await app()
        .driver.actions({ async: true })
        .move({ origin: await app().find("[role=separator][aria-orientation=horizontal]") })
        .press()
        .move({ origin: Origin.POINTER, x: 0, y: offset })
        .release()
        .perform();
      expect(await workspacesShare(app())).toEqual({ percent, stored: String(percent), cursor: "" });
    }
  });

  it("opens the shell's folder picker, keeps the typed path on a cancel and takes a chosen folder", async () => {
    await app().find("header", 15000);
    await app().click("section[aria-label=Workspaces] button[title='New Workspace']");
    await app().type("input[placeholder='My Project']", "Picked");
    await app().type("input[placeholder='/path/to/project']", "/typed/path");
    const choose = "[role=dialog] form button:not([type=submit])";
    const pathValue = () =>
      app().driver.executeScript<string>("return document.querySelector(\"input[placeholder='/path/to/project']\").value");
    const whenChooseIsBack = () =>
      waitFor(app(), async () => (await shownText(app(), choose)) === "Choose", "the picker stayed busy");

    // The real picker: a window of its own on the display, cancelled as a user would, with Escape.
    await app().click(choose);
    const picker = nativeWindow("Select Project Folder");
    expect(await shownText(app(), choose)).toBe("...");
    expect(await (await app().find(choose)).isEnabled()).toBe(false);
    xdotool("windowfocus", "--sync", picker, "key", "Escape");
    await whenChooseIsBack();
    expect(await pathValue()).toBe("/typed/path");

    // Stands in for the picker from here on: records what it was asked and answers when the test says.
    await app().driver.executeScript(
      `window.__pickerAsked = [];
       window.__KESTROW__.dialog.open = (options) => new Promise((answer) => {
         window.__pickerAsked.push(options);
         window.__answerPicker = answer;
       });`,
    );
    await app().click(choose);
    expect(await shownText(app(), choose)).toBe("...");
    await app().driver.executeScript("window.__answerPicker(arguments[0])", app().home);
    await whenChooseIsBack();
    expect(await pathValue()).toBe(app().home);
    expect(await app().driver.executeScript("return window.__pickerAsked")).toEqual([
      { directory: true, multiple: false, title: "Select Project Folder" },
    ]);

    await app().click("[role=dialog] button[type=submit]");
    await waitFor(app(), async () => (await shownWorkspaces(app())).length === 1, "no workspace was created");
    expect((await documentOf(app(), "workspaces")).workspaces[0]).toMatchObject({ name: "Picked", path: app().home });
  });

  it("edits a workspace, turns it multi-source once asked, finds it after a restart and deletes another with its terminals once asked", async () => {
    const site = makeRepository(app().home, "site");
    const other = makeRepository(app().home, "other");
    const stamp = "2024-01-01T00:00:00.000Z";
    const workspace = (id: string, name: string, path: string) => ({
      id, name, path, multiSource: false, color: "#3b82f6", openspecInitRequested: false, createdAt: stamp, updatedAt: stamp,
    });
    const session = (id: string, workspaceId: string, sourcePath: string) => ({
      id, workspaceId, title: id, sourcePath, createdAt: stamp,
    });
    await app().invoke("save_workspaces", {
      data: JSON.stringify({ workspaces: [workspace("w1", "Site", site), workspace("w2", "Other", other)], activeWorkspaceId: "w1" }),
    });
    await app().invoke("save_terminals", {
      data: JSON.stringify({
        sessions: [session("s1", "w2", other), session("s2", "w1", site), session("s3", "w2", other)],
        activeSessionId: "s2",
      }),
    });
    await app().driver.navigate().refresh();
    await app().find("header", 15000);
    await waitFor(app(), async () => (await shownWorkspaces(app())).length === 2, "the stored workspaces are not shown");

    await openMenuEntry(app(), "Site", "Edit");
    expect(await shownText(app(), "[role=dialog] h2")).toBe("Edit Workspace");
    const name = await app().find("input[placeholder='My Project']");
    await name.clear();
    await name.sendKeys("Site renamed", Key.ENTER);
    await waitFor(app(), async () => (await shownWorkspaces(app()))[0].name === "Site renamed", "the name stayed");

    await openMenuEntry(app(), "Site renamed", "Edit");
    await app().click("[role=dialog] button[aria-label='Violet']");
    await app().click("[role=dialog] input[type=checkbox]");
    await waitFor(app(), async () => (await runningTerminals(app())).length === 3, "the terminals did not start");
    // Its terminal would end: the app asks, and Cancel leads back to the dialog with everything running.
    await app().click("[role=dialog] button[type=submit]");
    await waitFor(app(), async () => (await question(app())) !== null, "nothing was asked");
    expect(await question(app())).toEqual({
      message: "Switch workspace Site renamed to multiple sources and end its terminal?",
      focused: "Cancel",
    });
    await answer(app(), "Cancel");
    expect(await shownText(app(), "[role=dialog] h2")).toBe("Edit Workspace");
    expect(await runningTerminals(app())).toHaveLength(3);
    expect((await documentOf(app(), "workspaces")).workspaces[0].multiSource).toBe(false);
    await app().click("[role=dialog] button[type=submit]");
    await answer(app(), "Update");
    await waitFor(app(), async () => (await shownWorkspaces(app()))[0].label === "multi", "no multi label");
    expect((await shownWorkspaces(app()))[0]).toMatchObject({ name: "Site renamed", dot: "rgb(139, 92, 246)" });
    expect(await sourceText(app())).toContain("No source path");
    expect(await sourceText(app())).toContain("Focus a terminal with a source path.");
    expect((await documentOf(app(), "terminals")).sessions.map((kept: { id: string }) => kept.id)).toEqual(["s1", "s3"]);

    await app().restart();
    await app().find("header", 15000);
    await waitFor(app(), async () => (await shownWorkspaces(app()))[1]?.label === "topic", "nothing after the restart");
    // Multi-source now, the workspace has lost its terminal, and the grid offers the agent picker.
    await dismissOfferedPicker(app());
    expect(await shownWorkspaces(app())).toEqual([
      { name: "Site renamed", label: "multi", dot: "rgb(139, 92, 246)", isActive: true },
      { name: "Other", label: "topic", dot: "rgb(59, 130, 246)", isActive: false },
    ]);
    expect((await documentOf(app(), "workspaces")).workspaces[0]).not.toHaveProperty("path");

    // The hidden workspace's two sessions run their terminals before it is deleted.
    await waitFor(app(), async () => (await runningTerminals(app())).length === 2, "the hidden terminals did not start");
    await openMenuEntry(app(), "Other", "Delete");
    await waitFor(app(), async () => (await question(app())) !== null, "nothing was asked");
    expect(await question(app())).toEqual({ message: "Delete workspace Other and end its 2 terminals?", focused: "Cancel" });
    await answer(app(), "Cancel");
    expect(await shownWorkspaces(app())).toHaveLength(2);
    expect(await runningTerminals(app())).toHaveLength(2);
    await openMenuEntry(app(), "Other", "Delete");
    await answer(app(), "Delete");
    await waitFor(app(), async () => (await shownWorkspaces(app())).length === 1, "the workspace stayed");
    expect((await documentOf(app(), "terminals")).sessions).toEqual([]);
    // The terminal grid closes the terminals of sessions that leave the store; none may run on.
    await waitFor(app(), async () => (await runningTerminals(app())).length === 0, "a terminal still runs");

    // With no terminal left, a delete needs no question.
    await openMenuEntry(app(), "Site renamed", "Delete");
    await waitFor(app(), async () => (await shownWorkspaces(app())).length === 0, "the workspace without terminals stayed");
  }, 120000);
});
