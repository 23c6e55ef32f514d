import { existsSync, readdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { By, until, type WebElement } from "selenium-webdriver";
import { describe, expect, it } from "vitest";
import { clickWhenReady, useApp, type App } from "./harness";

const dataFolder = (app: App) => join(app.home, "data", "com.kestrow.app");
const documentFile = (app: App, name: string) => join(dataFolder(app), `${name}.json`);

async function byText(app: App, tag: string, text: string): Promise<WebElement> {
  return app.driver.wait(until.elementLocated(By.xpath(`//${tag}[normalize-space()='${text}']`)), 5000, text);
}

async function openSettings(app: App, tab?: string) {
  await app.click("button[aria-label=Settings]");
  await app.find("[role=dialog]");
  if (tab) await (await byText(app, "button", tab)).click();
}

// The figure shown for a stored document, from its size on disk.
function figureOnDisk(app: App, name: string): string {
  const file = documentFile(app, name);
  return existsSync(file) ? `${(statSync(file).size / 1024).toFixed(2)} KB` : "~0 KB";
}

async function rowFigure(app: App, label: string): Promise<string> {
  return app.text(`[role=group][aria-label=${label}] .font-mono`);
}

async function waitForText(element: WebElement, expected: string) {
  await element.getDriver().wait(async () => (await element.getText()) === expected, 5000, `waiting for ${expected}`);
}

async function pageColours(app: App) {
  return app.driver.executeScript<{ theme: string; appearance: string; background: string }>(
    `const root = document.documentElement;
     return { theme: root.dataset.theme, appearance: root.className, background: getComputedStyle(document.body).backgroundColor };`,
  );
}

async function save(app: App, name: string, text: string) {
  expect(await app.invoke(`save_${name}`, { data: text })).toEqual({ ok: true, value: null });
}

describe("the settings dialog", () => {
  const app = useApp();

  it("shows the real data folder and document sizes, and Clear deletes that one document from disk", async () => {
    await app().find("header", 15000);
    await save(app(), "workspaces", JSON.stringify({ workspaces: [], activeWorkspaceId: null, note: "w".repeat(3000) }));
    await save(app(), "history", JSON.stringify({ entries: [], note: "h".repeat(12800) }));
    await save(app(), "activity", JSON.stringify({ items: [], note: "a".repeat(700) }));

    await openSettings(app());
    await waitForText(await byText(app(), "p", `Data: ${dataFolder(app())}`), `Data: ${dataFolder(app())}`);
    const total = ["workspaces", "history", "activity"]
      .map((name) => statSync(documentFile(app(), name)).size / 1024)
      .reduce((sum, size) => sum + size);
    await waitForText(await byText(app(), "span", `${total.toFixed(2)} KB`), `${total.toFixed(2)} KB`);
    expect(await rowFigure(app(), "Workspaces")).toBe(figureOnDisk(app(), "workspaces"));
    expect(await rowFigure(app(), "History")).toBe("12.52 KB");
    expect(await rowFigure(app(), "Terminals")).toBe("~0 KB");

    await app().click("[role=group][aria-label=Workspaces] button");
    await waitForText(await app().find("[role=group][aria-label=Workspaces] .font-mono"), "~0 KB");
    expect(existsSync(documentFile(app(), "workspaces"))).toBe(false);
    expect(existsSync(documentFile(app(), "history"))).toBe(true);
  });

  it("Clear All Data deletes every document and reloads the page, which writes none of them back", async () => {
    await app().find("header", 15000);
    for (const name of ["workspaces", "terminals", "history", "activity"]) await save(app(), name, "{}");
    await save(app(), "settings", JSON.stringify({ themePreset: "ayu-mirage" }));
    await app().driver.navigate().refresh();
    await app().find("header", 15000);
    expect((await pageColours(app())).theme).toBe("ayu-mirage");
    await app().driver.executeScript("window.__e2eMark = true");

    await openSettings(app());
    await (await byText(app(), "button", "Clear All Data")).click();
    await clickWhenReady(
      app().driver,
      By.xpath("//*[@role='dialog'][.//h2[normalize-space()='Clear all data']]//button[normalize-space()='Clear All Data']"),
    );
    await app().driver.wait(
      async () => !(await app().driver.executeScript("return window.__e2eMark === true")),
      10000,
      "the page did not reload",
    );
    await app().find("header", 15000);
    expect((await pageColours(app())).theme).toBe("default-dark");
    // Give a save that should not happen time to land.
    await app().driver.sleep(1000);
    // The folder also holds the web view's own data.
    expect(readdirSync(dataFolder(app())).filter((name) => /\.json(\.bak)?$/.test(name))).toEqual([]);
  });

  it("fits the Theme tab in the dialog at 1200x800 at every font size, its preview's lines apart", async () => {
    await app().find("header", 15000);
    await app().driver.manage().window().setRect({ width: 1200, height: 800, x: 0, y: 0 });
    await app().driver.wait(async () => (await app().driver.executeScript("return window.innerWidth")) === 1200, 5000);
    await openSettings(app(), "Theme");
    const field = await app().find("input[aria-label='Terminal Font Size']");
    for (const size of ["13", "24", "30"]) {
      await field.clear();
      await field.sendKeys(size);
      const fit = await app().driver.executeScript<{ wide: number; room: number; lineHeight: number; fontSize: number }>(
        `const preview = document.querySelector("[data-testid=terminal-preview]");
         const tab = preview.closest(".overflow-y-auto");
         const style = getComputedStyle(preview);
         return { wide: tab.scrollWidth, room: tab.clientWidth, lineHeight: parseFloat(style.lineHeight), fontSize: parseFloat(style.fontSize) };`,
      );
      expect(fit.fontSize, `at ${size} px`).toBe(Number(size));
      expect(fit.wide, `the tab scrolls sideways at ${size} px`).toBeLessThanOrEqual(fit.room);
      expect(fit.lineHeight, `the preview's lines touch at ${size} px`).toBeGreaterThanOrEqual(1.25 * fit.fontSize);
    }
  });

  it("applies a theme and a font size at once, and keeps both through a restart", async () => {
    await app().find("header", 15000);
    const before = await pageColours(app());
    await openSettings(app(), "Theme");
    await (await byText(app(), "span", "Ayu Light")).click();
    const field = await app().find("input[aria-label='Terminal Font Size']");
    await field.clear();
    await field.sendKeys("14");

    const chosen = await pageColours(app());
    expect(chosen).toMatchObject({ theme: "ayu-light", appearance: "light" });
    expect(chosen.background).not.toBe(before.background);
    const preview = await app().find("[data-testid=terminal-preview]");
    expect(await preview.getCssValue("font-size")).toBe("14px");
    await app().driver.wait(
      () => readFileSync(documentFile(app(), "settings"), "utf8").includes('"defaultFontSize":14'),
      5000,
    );
    expect(JSON.parse(readFileSync(documentFile(app(), "settings"), "utf8"))).toMatchObject({
      themePreset: "ayu-light",
      defaultFontSize: 14,
    });

    await app().restart();
    await app().find("header", 15000);
    expect(await pageColours(app())).toEqual(chosen);
    await openSettings(app(), "Theme");
    expect(await (await app().find("input[aria-label='Terminal Font Size']")).getAttribute("value")).toBe("14");
  });
});
