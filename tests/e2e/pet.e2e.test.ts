import { execFileSync } from "node:child_process";
import { chmodSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { By, Key, until, type WebElement } from "selenium-webdriver";
import { afterAll, describe, expect, it } from "vitest";
import { CELL_HEIGHT, CELL_WIDTH, composeSheet, SHEET_WIDTH } from "../../scripts/pets/compose.mjs";
import { pets } from "../../scripts/pets/pets.mjs";
import { useApp, type App } from "./harness";
import { decodePng, type Pixels } from "./pet-pixels";
import { seedWorkspaces, startFromPicker, typeInto, waitForText } from "./workbench";

// A claude that answers every prompt after 2 seconds and then shows its idle screen.
const tools = mkdtempSync(join(tmpdir(), "kestrow-pet-tools-"));
writeFileSync(
  join(tools, "claude"),
  `#!/bin/bash
if [ "$1" = "--version" ]; then echo "1.0.33 (Claude Code)"; exit 0; fi
echo "Claude Code v1.0.33 (fake)"
while IFS= read -r prompt; do
  sleep 2
  echo "done: $prompt"
  echo "  accept edits on (shift+tab to cycle)"
done
`,
);
chmodSync(join(tools, "claude"), 0o755);
afterAll(() => rmSync(tools, { recursive: true, force: true }));

async function byText(app: App, tag: string, text: string): Promise<WebElement> {
  return app.driver.wait(until.elementLocated(By.xpath(`//${tag}[normalize-space()='${text}']`)), 10000, text);
}

/** Presses the Pet tab's button that reads `label` ("Disabled" turns the pet on). */
async function pressPetButton(app: App, label: "Disabled" | "Enabled") {
  await app.switchToWindow("main");
  await app.find("header", 15000);
  if ((await app.driver.findElements(By.css("[role=dialog]"))).length === 0) {
    await app.click("button[aria-label=Settings]");
    // A click while the dialog still pops in may miss the tab: click until it is the selected one.
    await app.driver.wait(async () => {
      const tab = await byText(app, "button", "Pet");
      await tab.click().catch(() => undefined);
      return (await tab.getAttribute("aria-selected")) === "true";
    }, 10000, "the Pet tab was not selected");
  }
  // A press made before the stored settings have loaded is overwritten by them: press until it takes.
  const other = label === "Disabled" ? "Enabled" : "Disabled";
  for (let attempt = 0; attempt < 5; attempt++) {
    const buttons = await app.driver.findElements(By.xpath(`//button[normalize-space()='${label}']`));
    if (buttons.length > 0) await buttons[0].click().catch(() => undefined);
    const switched = await app.driver
      .wait(until.elementLocated(By.xpath(`//button[normalize-space()='${other}']`)), 2000)
      .then(() => true, () => false);
    if (switched) return;
  }
  throw new Error(`the Pet tab's ${label} button did not switch`);
}

async function petWindow(app: App) {
  const [visible, position, size] = await Promise.all(
    ["is_visible", "outer_position", "inner_size"].map((name) => app.invoke(`plugin:window|${name}`, { label: "pet" })),
  );
  return {
    visible: visible.ok && visible.value,
    position: position.ok ? position.value : null,
    size: size.ok ? size.value : null,
  };
}

async function waitForShown(app: App, shown: boolean) {
  await app.switchToWindow("main");
  await app.driver.wait(async () => (await petWindow(app)).visible === shown, 15000, `pet window visible: ${shown}`);
}

// The pet page's pet: its reported state and frame.
async function petState(app: App): Promise<{ state: string; frame: number } | null> {
  return app.driver.executeScript(
    `const pet = document.querySelector("[role=img]");
     return pet ? { state: pet.dataset.animationState, frame: Number(pet.dataset.frame) } : null;`,
  );
}

async function waitForPetState(app: App, state: string, timeout = 10000) {
  await app.driver.wait(async () => (await petState(app))?.state === state, timeout, `pet state ${state}`);
}

// The X window of the pet: the app's visible window of the pet's size.
function petXWindow(app: App, width: number, height: number): string {
  const ids = execFileSync("xdotool", ["search", "--onlyvisible", "--pid", String(app.appProcessId())], { encoding: "utf8" })
    .trim()
    .split("\n");
  for (const id of ids) {
    const geometry = execFileSync("xdotool", ["getwindowgeometry", id], { encoding: "utf8" });
    if (geometry.includes(`Geometry: ${width}x${height}`)) return id;
  }
  throw new Error(`no window of ${width}x${height} among ${ids.join(", ")}`);
}

// What the X server has of a window: its size, and the screen's pixels over it (what the user sees there).
function xWindow(id: string): { size: string; screen: () => Pixels } {
  const info = execFileSync("xwininfo", ["-id", id], { encoding: "utf8" });
  const [x, y, width, height] = ["Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"].map((name) =>
    Number(new RegExp(`${name}: +(-?\\d+)`).exec(info)![1]),
  );
  const screen = () =>
    decodePng(execFileSync("import", ["-window", "root", "-crop", `${width}x${height}+${x}+${y}`, "+repage", "PNG24:-"]));
  return { size: `${width}x${height}`, screen };
}

// The pixels of a pet window at 100 % that differ from its corner (which the pet never covers) where every
// idle frame of `pet` is clear: what earlier frames left behind.
function leftBehind(shot: Pixels, pet: (typeof pets)[number]): number {
  const sheet = composeSheet(pet);
  const idleFrames = 6;
  const inset = 2;
  let left = 0;
  for (let y = 0; y < CELL_HEIGHT; y++) {
    for (let x = 0; x < CELL_WIDTH; x++) {
      let drawn = false;
      for (let frame = 0; frame < idleFrames && !drawn; frame++) drawn = sheet[(y * SHEET_WIDTH + frame * CELL_WIDTH + x) * 4 + 3] !== 0;
      if (drawn) continue;
      const at = ((y + inset) * shot.width + x + inset) * 4;
      if ([0, 1, 2].some((channel) => shot.data[at + channel] !== shot.data[channel])) left++;
    }
  }
  return left;
}

interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

// Whether `shot` shows, in `box`, the sheet cell of `frame` of `state`, sampled the way nearest-neighbour
// scaling picks sheet pixels. Pixels whose source lies on the edge of an art block are skipped, and so are the
// sheet's clear ones (the window shows what is behind it there).
function showsFrame(shot: Pixels, box: Box, state: string, frame: number): boolean {
  const sheet = composeSheet(pets[0]);
  const rows: Record<string, number> = { idle: 0, waving: 3, jumping: 4, waiting: 6 };
  const cellX = frame * CELL_WIDTH;
  const cellY = rows[state] * CELL_HEIGHT;
  const stepX = CELL_WIDTH / box.width;
  const stepY = CELL_HEIGHT / box.height;
  const sameBlock = (a: number, b: number) => Math.floor(a / 8) === Math.floor(b / 8);
  let compared = 0;
  for (let y = 0; y < box.height; y++) {
    const sy = (y + 0.5) * stepY;
    if (!sameBlock(sy - 1.5, sy + 1.5)) continue;
    for (let x = 0; x < box.width; x++) {
      const sx = (x + 0.5) * stepX;
      if (!sameBlock(sx - 1.5, sx + 1.5)) continue;
      const source = ((cellY + Math.floor(sy)) * SHEET_WIDTH + cellX + Math.floor(sx)) * 4;
      if (sheet[source + 3] !== 255) continue;
      const shown = ((box.y + y) * shot.width + box.x + x) * 4;
      for (let channel = 0; channel < 3; channel++) if (shot.data[shown + channel] !== sheet[source + channel]) return false;
      compared++;
    }
  }
  return compared > 500;
}

// Whether the pet window's screenshot shows the frame the pet reports, just before or just after it was taken.
async function screenShowsReportedFrame(app: App): Promise<boolean> {
  const before = await petState(app);
  const shot = decodePng(Buffer.from(await app.driver.takeScreenshot(), "base64"));
  const after = await petState(app);
  const box = await app.driver.executeScript<Box>(
    `const box = document.querySelector("[role=img] > *").getBoundingClientRect();
     return { x: box.left, y: box.top, width: box.width, height: box.height };`,
  );
  return [before, after].some((reported) => reported !== null && showsFrame(shot, box, reported.state, reported.frame));
}

describe("the desktop pet", () => {
  const app = useApp({ env: { PATH: `${tools}:/usr/local/bin:/usr/bin:/bin`, KESTROW_SHELL: "/bin/bash" } });

  it("shows an always-on-top overlay at 48, 48 drawing the frame it reports, and hides it again", async () => {
    await pressPetButton(app(), "Disabled");
    await waitForShown(app(), true);
    const expected = { visible: true, position: { x: 48, y: 48 }, size: { width: 90, height: 98 } };
    await app().driver.wait(async () => JSON.stringify(await petWindow(app())) === JSON.stringify(expected), 5000).catch(() => undefined);
    expect(await petWindow(app())).toEqual(expected);

    const window = petXWindow(app(), 90, 98);
    const properties = execFileSync("xprop", ["-id", window], { encoding: "utf8" });
    for (const expected of ["_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_WINDOW_TYPE_UTILITY"])
      expect(properties).toContain(expected);
    expect(properties).toMatch(/Client accepts input or input focus: False/);

    await app().switchToWindow("pet");
    await waitForPetState(app(), "idle");
    let matched = false;
    for (let attempt = 0; attempt < 10 && !matched; attempt++) matched = await screenShowsReportedFrame(app());
    expect(matched).toBe(true);

    await pressPetButton(app(), "Enabled");
    await waitForShown(app(), false);
    await app().switchToWindow("pet");
    await app().driver.wait(async () => (await petState(app())) === null, 10000, "the pet is still drawn");
  });

  it("waits during an agent run, jumps once at its end, and keeps a click's acknowledgement", async () => {
    const folder = join(app().home, "project");
    mkdirSync(folder);
    await seedWorkspaces(app(), [{ id: "ws-pet", name: "Pet", path: folder }]);
    const session = await startFromPicker(app(), "claude");
    await waitForText(app(), session, "Claude Code v1.0.33 (fake)");
    await pressPetButton(app(), "Disabled");
    await waitForShown(app(), true);
    await app().click("[role=dialog] button[aria-label=Close]");

    await app().switchToWindow("pet");
    await waitForPetState(app(), "idle");
    // Every state and frame the pet shows from here on.
    await app().driver.executeScript(
      `window.__petLog = [];
       const note = () => {
         const pet = document.querySelector("[role=img]");
         const entry = pet ? pet.dataset.animationState + " " + pet.dataset.frame : "none";
         if (window.__petLog.at(-1) !== entry) window.__petLog.push(entry);
       };
       new MutationObserver(note).observe(document.body, { subtree: true, attributes: true, childList: true });`,
    );

    await app().switchToWindow("main");
    await typeInto(app(), session, "tell me a story");
    await waitForText(app(), session, "accept edits on", 15000);
    await app().switchToWindow("pet");
    await app().driver.wait(async () => (await petState(app()))?.state === "idle", 10000);
    await new Promise((done) => setTimeout(done, 1500));
    const log = await app().driver.executeScript<string[]>("return window.__petLog");
    const played = log.filter((entry) => !entry.startsWith("idle"));
    expect(played[0]).toMatch(/^waiting /);
    const jump = played.filter((entry) => entry.startsWith("jumping"));
    expect(jump).toEqual(["jumping 0", "jumping 1", "jumping 2", "jumping 3", "jumping 4"]);
    expect(log.at(-1)).toMatch(/^idle /);

    // A click on the pet acknowledges the run; the main window's later sends keep it.
    await app().click("[role=img]");
    const stored = () =>
      app().driver.executeScript<{ acknowledgedRunCompletionId: string | null; lastRunCompletion: { id: string } | null }>(
        `return JSON.parse(localStorage.getItem("kestrow_pet_sync"))`,
      );
    await app().driver.wait(async () => {
      const record = await stored();
      return record.lastRunCompletion !== null && record.acknowledgedRunCompletionId === record.lastRunCompletion.id;
    }, 5000);
    await new Promise((done) => setTimeout(done, 3200));
    const record = await stored();
    expect(record.acknowledgedRunCompletionId).toBe(record.lastRunCompletion!.id);
  });

  it("follows its size both ways and keeps nothing of earlier frames where the pet is clear", async () => {
    execFileSync("xdotool", ["mousemove", "1900", "1070"]);
    await pressPetButton(app(), "Disabled");
    await waitForShown(app(), true);
    const id = petXWindow(app(), 90, 98);
    const slider = await app().find("input[aria-label='Pet size']");
    const sizes: string[] = [];
    for (const [key, size] of [[Key.HOME, "52x56"], [Key.END, "196x212"], [Key.HOME, "52x56"], [Key.END, "196x212"]]) {
      await slider.sendKeys(key);
      await app().driver.wait(async () => xWindow(id).size === size, 5000).catch(() => undefined);
      sizes.push(xWindow(id).size);
    }
    expect(sizes).toEqual(["52x56", "196x212", "52x56", "196x212"]);

    // Switched from pet to pet at 100 %, the window shows only the current pet over its clear background.
    for (const pet of [pets[3], pets[1], pets[0]]) {
      const choice = By.xpath(`//button[.//span[normalize-space()='${pet.displayName}']]`);
      await (await app().driver.wait(until.elementLocated(choice), 5000)).click();
      await app().switchToWindow("pet");
      await app().driver.wait(until.elementLocated(By.css(`[aria-label='${pet.displayName} desktop pet']`)), 10000);
      await waitForPetState(app(), "idle");
      await new Promise((done) => setTimeout(done, 600));
      expect(leftBehind(xWindow(id).screen(), pet), pet.id).toBe(0);
      await app().switchToWindow("main");
    }
  });

  it("waves while the pointer is over it and tells the page where the pointer is", async () => {
    await pressPetButton(app(), "Disabled");
    await waitForShown(app(), true);
    await app().switchToWindow("pet");
    await waitForPetState(app(), "idle");

    execFileSync("xdotool", ["mousemove", "93", "97"]);
    await waitForPetState(app(), "waving");
    expect(await app().invoke("pet_is_cursor_inside")).toEqual({ ok: true, value: true });

    execFileSync("xdotool", ["mousemove", "900", "700"]);
    await waitForPetState(app(), "idle");
    expect(await app().invoke("pet_is_cursor_inside")).toEqual({ ok: true, value: false });
  });

  it("brings a position left off screen back onto it, and stays where it was dragged across a restart", async () => {
    await app().find("header", 15000);
    await app().driver.executeScript(`localStorage.setItem("kestrow_pet_position", JSON.stringify({ x: 5000, y: 4000 }))`);
    await pressPetButton(app(), "Disabled");
    await waitForShown(app(), true);
    expect((await petWindow(app())).position).toEqual({ x: 1920 - 90, y: 1080 - 98 });
    expect(await app().driver.executeScript(`return localStorage.getItem("kestrow_pet_position")`)).toBe('{"x":5000,"y":4000}');

    // A real drag with the X pointer, from the middle of the pet to 300, 200 further.
    execFileSync("xdotool", ["mousemove", "1875", "1031", "mousedown", "1"]);
    for (let step = 1; step <= 10; step++) {
      execFileSync("xdotool", ["mousemove", String(1875 - step * 30), String(1031 - step * 20)]);
      await new Promise((done) => setTimeout(done, 50));
    }
    execFileSync("xdotool", ["mouseup", "1"]);
    await app().driver.wait(
      async () => (await app().driver.executeScript(`return localStorage.getItem("kestrow_pet_position")`)) === '{"x":1530,"y":782}',
      10000,
      "the dragged position was not stored",
    );

    await app().restart();
    await waitForShown(app(), true);
    expect((await petWindow(app())).position).toEqual({ x: 1530, y: 782 });
  });
});
