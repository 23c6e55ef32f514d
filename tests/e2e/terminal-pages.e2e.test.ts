import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { describe, expect, it } from "vitest";
import { clickWhenReady, useApp, waitUntil, type App } from "./harness";
import { activateWorkspace, dismissOfferedPicker, seedWorkspaces, startFromPicker, terminalText } from "./workbench";

function project(app: App, name: string): string {
  const folder = join(app.home, name);
  mkdirSync(folder, { recursive: true });
  return folder;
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
