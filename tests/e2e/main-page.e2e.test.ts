import { readdirSync, readFileSync } from "node:fs";
import { Key, Origin } from "selenium-webdriver";
import { describe, expect, it } from "vitest";
import { useApp, type App } from "./harness";

// The header's controls, left to right: a button by its label (or its icon when it has none), the
// resource read-out by its figures.
async function headerControls(app: App): Promise<string[]> {
  return app.driver.executeScript<string[]>(
    `return [...document.querySelector("header").children].flatMap((child) => {
       if (child.tagName === "BUTTON") {
         const label = child.getAttribute("aria-label");
         const tooltip = child.getAttribute("title");
         if (label !== tooltip) return ["label " + label + " with tooltip " + tooltip];
         return [label ?? "unlabelled " + child.querySelector("svg").classList[1]];
       }
       const text = child.textContent.trim();
       return text ? [text.replace(/[0-9]+/g, "n")] : [];
     });`,
  );
}

async function waitForFrame(app: App) {
  await app.find("header", 15000);
}

async function sidebarWidth(app: App): Promise<number> {
  const handle = await app.find("[role=separator][aria-orientation=vertical]");
  return app.driver.executeScript<number>("return arguments[0].parentElement.getBoundingClientRect().width", handle);
}

// A mark that only the page it was set in carries: a reload loses it.
async function markPage(app: App) {
  await app.driver.executeScript("window.__e2eMark = true");
}

async function pageIsMarked(app: App): Promise<boolean> {
  return app.driver.executeScript<boolean>("return window.__e2eMark === true");
}

// Memory of a process and all its descendants in MiB, from their resident pages.
function treeMemoryMb(root: number): number {
  const processes = readdirSync("/proc")
    .filter((name) => /^[0-9]+$/.test(name))
    .flatMap((pid) => {
      try {
        const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
        const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
        return [{ pid: Number(pid), parent: Number(fields[1]), pages: Number(fields[21]) }];
      } catch {
        return [];
      }
    });
  const tree = new Set([root]);
  for (let grown = true; grown; ) {
    grown = false;
    for (const process of processes)
      if (!tree.has(process.pid) && tree.has(process.parent)) grown = tree.add(process.pid) !== undefined;
  }
  const pages = processes.filter((process) => tree.has(process.pid)).reduce((sum, p) => sum + p.pages, 0);
  return (pages * 4096) / (1024 * 1024);
}

describe("the main page", () => {
  const app = useApp();

  it("is the loading view until its scripts have run, then the frame with every header control in order", async () => {
    const served = await app().driver.executeAsyncScript<string>(
      "const done = arguments[0]; fetch('/index.html').then((answer) => answer.text()).then(done);",
    );
    expect(served).toContain("Loading...");
    expect(served).not.toContain("<header");

    await waitForFrame(app());
    await app().find("header .font-mono", 5000);
    expect(await headerControls(app())).toEqual([
      "Hide workspace sidebar",
      "Settings",
      "OpenSpec",
      "Prompt library",
      "Skill management",
      "Help",
      "Git Lens",
      "CPUn%RAMnMB",
      "Show review panel",
      "Activity",
    ]);

    await app().click("button[aria-label='Hide workspace sidebar']");
    await app().click("button[aria-label='Show review panel']");
    expect(await headerControls(app())).toContain("Show workspace sidebar");
    expect(await headerControls(app())).toContain("Hide review panel");
    expect(await sidebarWidth(app())).toBe(224);
    const column = await app().driver.executeScript<number>(
      "return document.querySelector('[role=separator][aria-orientation=vertical]').parentElement.parentElement.getBoundingClientRect().width",
    );
    expect(column).toBe(0);
  });

  it("keeps a dragged sidebar width through Control+R, and starts again at 224 px after a restart", async () => {
    await waitForFrame(app());
    expect(await sidebarWidth(app())).toBe(224);
    const handle = await app().find("[role=separator][aria-orientation=vertical]");
    await app()
      .driver.actions({ async: true })
      .move({ origin: handle })
      .press()
      .move({ origin: Origin.POINTER, x: 100, y: 0 })
      .move({ origin: Origin.POINTER, x: 200, y: 0 })
      .release()
      .perform();
    expect(await sidebarWidth(app())).toBe(400);
    await app()
      .driver.actions({ async: true })
      .move({ origin: await app().find("[role=separator][aria-orientation=vertical]") })
      .press()
      .move({ origin: Origin.POINTER, x: -90, y: 0 })
      .release()
      .perform();
    expect(await sidebarWidth(app())).toBe(310);

    await markPage(app());
    await app().driver.actions({ async: true }).keyDown(Key.CONTROL).sendKeys("r").keyUp(Key.CONTROL).perform();
    await app().driver.wait(async () => !(await pageIsMarked(app())), 10000, "Control+R did not reload the page");
    await waitForFrame(app());
    expect(await sidebarWidth(app())).toBe(310);

    await app().restart();
    await waitForFrame(app());
    expect(await sidebarWidth(app())).toBe(224);
  });

  it("shows the processor and memory use of the app's own process tree", async () => {
    await waitForFrame(app());
    const figures = await app().find("header .font-mono");
    await app().driver.wait(async () => (await figures.getText()) !== "", 5000);
    const read = async () => {
      const [cpu, ram] = await app().driver.executeScript<string[]>(
        "return [...document.querySelectorAll('header .font-mono')].map((figure) => figure.textContent)",
      );
      return { cpu, ram: Number(ram.replace(/MB$/, "")), expected: treeMemoryMb(app().appProcessId()) };
    };
    const { cpu, ram, expected } = await read();
    expect(cpu).toMatch(/^[0-9]+%$/);
    // Both sides read the same tree a moment apart; the web view's memory moves a little meanwhile.
    expect(ram).toBeGreaterThan(50);
    expect(Math.abs(ram - expected) / expected).toBeLessThan(0.2);
  });
});
