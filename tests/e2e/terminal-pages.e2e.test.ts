import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { By, Key, until } from "selenium-webdriver";
import { describe, expect, it } from "vitest";
import { clickWhenReady, useApp, waitUntil, type App } from "./harness";
import {
  activateWorkspace,
  dismissOfferedPicker,
  seedWorkspaces,
  startFromPicker,
  terminalText,
  typeInto,
  waitForText,
} from "./workbench";

const RESTORE = "button[title='Restore previous scrollback and resume session']";
// The throttled copy of a terminal's text follows its output by this much.
const CAPTURE_DELAY_MS = 1500;

function project(app: App, name: string): string {
  const folder = join(app.home, name);
  mkdirSync(folder, { recursive: true });
  return folder;
}

// The shells running under the app (the tests make bash the terminals' shell), by process id.
const shellsInTree = (app: App) =>
  app
    .descendants()
    .filter((process) => process.name === "bash")
    .map((process) => process.pid)
    .sort();

// The process id of the shell in the session's terminal, as it prints it; each asking prints a line of its own.
let askings = 0;
async function shellOf(app: App, sessionId: string): Promise<number> {
  const said = new RegExp(`^shell-${++askings}-pid=(\\d+)$`, "m");
  await typeInto(app, sessionId, `echo shell-${askings}-pid=$$`);
  return Number(said.exec(await waitForText(app, sessionId, said))![1]);
}

async function waitForShells(app: App, expected: number[]) {
  const same = async () => JSON.stringify(shellsInTree(app)) === JSON.stringify([...expected].sort());
  await waitUntil(app.driver, same, 15000, "").catch(() => {
    throw new Error(`the app's shells are ${shellsInTree(app)}; the page on screen runs ${expected}`);
  });
}

// Prints a line computed by the shell, so that only its output, not the typed command, holds it, and answers
// the line once the terminal shows it.
async function printMarker(app: App, sessionId: string, name: string): Promise<string> {
  await typeInto(app, sessionId, `echo ${name}-$((40+2))`);
  const marker = `${name}-42`;
  await waitForText(app, sessionId, new RegExp(`^${marker}$`, "m"));
  return marker;
}

// Restores the session's stored text into its new terminal and answers what the terminal then shows.
async function restore(app: App, sessionId: string): Promise<string> {
  await app.driver.wait(async () => (await terminalText(app, sessionId)) !== null, 15000, "no terminal after the reload");
  await clickWhenReady(app.driver, By.css(`[data-session-id='${sessionId}'] ${RESTORE}`), 15000);
  return waitForText(app, sessionId, "── Live session ──");
}

describe("terminals of a workspace off screen", () => {
  const app = useApp({ env: { KESTROW_SHELL: "/bin/bash" } });

  it("take neither the focus nor a key; the shown workspace's active terminal takes the focus", async () => {
    await seedWorkspaces(app(), [
      { id: "ws-a", name: "Alpha", path: project(app(), "alpha") },
      { id: "ws-b", name: "Beta", path: project(app(), "beta") },
    ]);
    const terminals: string[] = [];
    for (let count = 0; count < 4; count++) terminals.push(await startFromPicker(app(), "shell"));
    await activateWorkspace(app(), "ws-b");
    await dismissOfferedPicker(app());
    await app().click("section[aria-label=Workspaces] button[title='New Workspace']");
    await clickWhenReady(app().driver, By.xpath("//*[@role='dialog']//button[normalize-space()='Cancel']"));

    const focusInHiddenPane = () =>
      app().driver.executeScript<string | null>(
        `return document.activeElement?.closest("[data-visible=false]")?.dataset.sessionId ?? null`,
      );
    for (let press = 0; press < 15; press++) {
      await app().driver.actions().sendKeys(Key.TAB).perform();
      expect(await focusInHiddenPane()).toBeNull();
    }
    const takenByScript = await app().driver.executeScript<boolean[]>(
      `return [...document.querySelectorAll("[data-visible=false] textarea")].map((input) => {
         input.focus();
         return document.activeElement === input;
       });`,
    );
    expect(takenByScript).toEqual([false, false, false, false]);
    // Letters only: a blank or an Enter would press the button the focus is on.
    await app().driver.actions().sendKeys("typedkeys").perform();

    await activateWorkspace(app(), "ws-a");
    const focusedSession = () =>
      app().driver.executeScript<string | null>(
        `return document.activeElement?.closest("[data-session-id]")?.dataset.sessionId ?? null`,
      );
    await waitUntil(app().driver, async () => (await focusedSession()) === terminals[3], 5000, "the active terminal took no focus");
    // Long enough for anything typed meanwhile to have come back through the terminals, now on screen.
    await app().driver.sleep(2000);
    for (const id of terminals) expect(await terminalText(app(), id)).not.toContain("typedkeys");
  });
});

describe("a page that goes", () => {
  const app = useApp({ env: { KESTROW_SHELL: "/bin/bash" } });

  it("ends its shells on every reload and offers what they printed just before", async () => {
    await seedWorkspaces(app(), [{ id: "ws", name: "Reloaded", path: project(app(), "reloaded") }]);
    const sessions = [await startFromPicker(app(), "shell"), await startFromPicker(app(), "shell")];
    const reloads: [string, () => Promise<void>][] = [
      [
        "Control+R",
        async () => {
          // Pressed in a terminal, the keys go to its shell (a history search).
          await app().driver.executeScript("document.activeElement?.blur()");
          await app().driver.actions({ async: true }).keyDown(Key.CONTROL).sendKeys("r").keyUp(Key.CONTROL).perform();
        },
      ],
      ["location.reload", () => app().driver.executeScript("location.reload()")],
      [
        "the legacy settings page and Back",
        async () => {
          await app().driver.executeScript("location.assign('/settings')");
          await app().driver.wait(async () => (await app().driver.getCurrentUrl()).includes("/settings"), 10000);
          await app().find("body", 10000);
          await app().driver.navigate().back();
        },
      ],
    ];
    await waitForShells(app(), [await shellOf(app(), sessions[0]), await shellOf(app(), sessions[1])]);
    for (const [way, reload] of reloads) {
      // No copy of the text is due when the marker is printed: only the one the page makes as it goes has it.
      await app().driver.sleep(CAPTURE_DELAY_MS + 200);
      const marker = await printMarker(app(), sessions[1], way.replace(/\W+/g, "-"));
      await app().driver.executeScript("window.__leftPage = true");
      await reload();
      await app().driver.wait(
        async () => !(await app().driver.executeScript("return window.__leftPage === true")),
        15000,
        `${way} loaded no new page`,
      );
      expect(await restore(app(), sessions[1]), way).toMatch(new RegExp(`^${marker}$`, "m"));
      await waitForShells(app(), [await shellOf(app(), sessions[0]), await shellOf(app(), sessions[1])]);
    }

    // The pet window's page opens no terminal, and its reload ends none of the main page's.
    const shells = shellsInTree(app());
    await app().switchToWindow("pet");
    await app().driver.navigate().refresh();
    await app().switchToWindow("main");
    await app().driver.sleep(2000);
    expect(shellsInTree(app())).toEqual(shells);
  }, 180000);

  it("asks before Clear All Data, naming the shells its reload ends, and ends them once agreed", async () => {
    await seedWorkspaces(app(), [{ id: "ws", name: "Cleared", path: project(app(), "cleared") }]);
    await startFromPicker(app(), "shell");
    await startFromPicker(app(), "shell");
    const shells = shellsInTree(app());
    expect(shells).toHaveLength(2);
    await app().click("button[aria-label=Settings]");
    await clickWhenReady(app().driver, By.xpath("//button[normalize-space()='Clear All Data']"));
    const question = By.xpath("//*[@role='dialog'][.//h2[normalize-space()='Clear all data']]");
    expect(await (await app().driver.wait(until.elementLocated(question), 5000)).getText()).toContain(
      "The app then reloads, which ends its 2 terminals.",
    );
    await clickWhenReady(app().driver, By.xpath("//*[@role='dialog'][.//h2[normalize-space()='Clear all data']]//button[normalize-space()='Cancel']"));
    await app().driver.wait(async () => (await app().driver.findElements(question)).length === 0, 5000);
    expect(shellsInTree(app())).toEqual(shells);

    await clickWhenReady(app().driver, By.xpath("//button[normalize-space()='Clear All Data']"));
    await clickWhenReady(app().driver, By.xpath("//*[@role='dialog'][.//h2[normalize-space()='Clear all data']]//button[normalize-space()='Clear All Data']"));
    await waitForShells(app(), []);
  });

  it("keeps what a terminal printed just before its window was closed", async () => {
    await seedWorkspaces(app(), [{ id: "ws", name: "Closed", path: project(app(), "closed") }]);
    const id = await startFromPicker(app(), "shell");
    await app().driver.sleep(CAPTURE_DELAY_MS + 200);
    const marker = await printMarker(app(), id, "before-close");
    await app().driver.sleep(200);
    // Closes the main window, as its user does, and starts the app again.
    await app().restart();
    expect(await restore(app(), id)).toMatch(new RegExp(`^${marker}$`, "m"));
  });
});
